#pragma once
// An append-only file of JSON lines that stays small: past `maxBytes` the file is rotated
// (name.jsonl → name.1.jsonl → … name.N.jsonl, the oldest dropped).
#include <cstddef>
#include <filesystem>
#include <string>

class JsonLinesLog {
 public:
  /// `file` is folder/name.jsonl; the folder is made when missing.
  JsonLinesLog(std::filesystem::path file, size_t maxBytes = 256u << 10, int keep = 3);
  /// Appends one line (a newline is added); false when the disk refused it.
  bool Append(const std::string& line);
  /// The current file and its rotated copies, newest first.
  std::filesystem::path File(int generation) const;
  size_t maxBytes() const { return maxBytes_; }

 private:
  void Rotate();
  std::filesystem::path file_;
  size_t maxBytes_;
  int keep_;
};

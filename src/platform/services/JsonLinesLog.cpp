/*
 * Appends lines to a file and, before a line that would take it past the limit, shifts the file
 * and its numbered copies up by one.
 */
#include "platform/services/JsonLinesLog.h"

#include <cstdio>
#include <system_error>

namespace fs = std::filesystem;

JsonLinesLog::JsonLinesLog(fs::path file, size_t maxBytes, int keep) : file_(std::move(file)), maxBytes_(maxBytes), keep_(keep) {}

fs::path JsonLinesLog::File(int generation) const {
  if (generation == 0) return file_;
  fs::path p = file_;
  // Generation 2 of log.jsonl gives log.2.jsonl.
  p.replace_extension(std::to_string(generation) + file_.extension().string());
  return p;
}

void JsonLinesLog::Rotate() {
  std::error_code ec;
  fs::remove(File(keep_), ec);
  // Runs from the oldest down so that each target name is already free.
  for (int g = keep_ - 1; g >= 0; --g)
    if (fs::exists(File(g), ec)) fs::rename(File(g), File(g + 1), ec);
}

bool JsonLinesLog::Append(const std::string& line) {
  std::error_code ec;
  fs::create_directories(file_.parent_path(), ec);
  auto size = fs::exists(file_, ec) ? fs::file_size(file_, ec) : 0;
  // An empty file is not rotated, so an oversized line is still written.
  if (!ec && size > 0 && size + line.size() + 1 > maxBytes_) Rotate();
  FILE* f = std::fopen(file_.c_str(), "ab");
  if (!f) return false;
  bool ok = std::fwrite(line.data(), 1, line.size(), f) == line.size() && std::fputc('\n', f) != EOF;
  ok = std::fclose(f) == 0 && ok;
  return ok;
}

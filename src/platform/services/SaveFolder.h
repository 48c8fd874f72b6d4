#pragma once
// Saved games as files in one folder, which a player may point at a folder their own sync tool
// keeps in step between machines. One file a saved game ("<name>.lsave"): a magic line, a line of
// JSON (name, description, play time, write time, sizes), then the contents and the PNG cover. A sync tool's
// conflict copies are further files holding the same name; of those versions the one with the
// longest play time wins. Files are read and written only inside the folder, symlinks are never
// followed, and a write goes to a fresh temporary file that is synced and renamed into place,
// so a half-written save is never read back.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/GamesService.h"

class SaveFolder {
 public:
  /// A file larger than this is not a saved game of ours.
  static constexpr int64_t kMaxFileBytes = 32 << 20;
  /// A name that fits: 1 … 64 letters, digits, spaces, '_', '-' or '.', not starting with '.'.
  static bool NameFits(const std::string& name);

  struct Version {
    games::SavedGameMeta meta;  // handle: the file name in the folder
    std::vector<uint8_t> contents;
    std::vector<uint8_t> cover;
  };

  /// The file form of a version, and back (`handle` becomes the version's handle). Decode
  /// refuses anything that is not whole: damaged_data or too_large.
  static std::vector<uint8_t> Encode(const Version& v);
  static games::Status Decode(const std::vector<uint8_t>& bytes, const std::string& handle, Version& out,
                              bool withContents = true, std::string* why = nullptr);

  /// `folder` is created when `create` (the default folder), never otherwise: a configured
  /// folder that is missing may be an unmounted drive.
  SaveFolder(std::filesystem::path folder, bool create);
  const std::filesystem::path& Folder() const { return folder_; }

  /// Every saved game, one version a name (longest play time, then newest), newest first.
  games::Status List(std::vector<games::SavedGameMeta>& out);
  /// The winning version of `name`; a name never saved gives a new, empty game.
  games::Status Open(const std::string& name, games::SavedGameMeta& out);
  /// The file behind a handle, whole.
  games::Status Read(const std::string& handle, Version& out);
  /// Writes `v` as the file of its name, atomically.
  games::Status Write(const Version& v, games::SavedGameMeta& written);
  /// Removes every version of `name`.
  games::Status Remove(const std::string& name);

  /// Tests: an errno to fail the next data write with (a full or read-only disk). 0: none.
  int injectWriteError = 0;

 private:
  games::Status OpenDir(int& fd);
  games::Status ReadAt(int dir, const std::string& file, Version& out, bool withContents);
  /// Calls each with every save file in dir whose header reads (the others are logged and
  /// passed over); ReadFailed when the folder cannot be walked.
  games::Status EachSave(int dir, const std::function<void(const std::string& file, const Version& v)>& each);
  std::filesystem::path folder_;
  bool create_;
};

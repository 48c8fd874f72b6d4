#pragma once
// The settings file on disk: encoding, checked decoding, the atomic replace that keeps the
// previous generation, and moving an unreadable file out of the way.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace SettingsFile {

/// A key holds exactly one of these.
using Value = std::variant<int, float, std::string>;
using Values = std::map<std::string, Value, std::less<>>;

/// Newest generation; beside it the previous generation and the scratch file of a write-out.
inline constexpr const char* kFileName = "settings.dat";
inline constexpr const char* kPreviousSuffix = ".1";
inline constexpr const char* kTempSuffix = ".tmp";
/// Unreadable files are moved to "<name>.bad-<n>" with the first unused n.
inline constexpr const char* kBadSuffix = ".bad-";

/// The whole file: magic, format version, payload length, CRC-32 of the payload, payload.
std::string Encode(const Values& values);
/// Nothing (and error set) unless bytes are one whole, intact file of a known version.
std::optional<Values> Decode(const std::string& bytes, std::string& error);

enum class ReadResult { Missing, Unreadable, Ok };
/// Reads and decodes file; error says why it is unreadable.
ReadResult Read(const std::filesystem::path& file, Values& out, std::string& error);

/// Temp file, write, fsync, current file renamed to the previous generation, temp renamed
/// over, fsync of the folder. At every instant one of the two names holds a whole file.
bool WriteAtomically(const std::filesystem::path& file, const std::string& bytes, std::string& error);

/// Moves file to a fresh "<file>.bad-<n>", never replacing an earlier one.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file);

/// Makes renames and creations in folder durable.
bool SyncFolder(const std::filesystem::path& folder);

inline std::filesystem::path WithSuffix(std::filesystem::path file, const std::string& suffix) {
  file += suffix;
  return file;
}

}  // namespace SettingsFile

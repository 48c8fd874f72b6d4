#pragma once
// The settings file on disk: encoding, checked decoding, the atomic replace that keeps the
// previous generation, and moving an unreadable file out of the way.
#include <cstdint>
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
/// Scratch files are "<name>.tmp-<fresh tag>", each created exclusively.
inline constexpr const char* kTempSuffix = ".tmp";
/// Unreadable files are moved to "<name>.bad-<n>", n one above the highest in use; only the
/// newest kKeptBad of them stay.
inline constexpr const char* kBadSuffix = ".bad-";
inline constexpr int kKeptBad = 5;
/// Far above any real store (the whole progress is about 60 KB); a larger file is not ours.
inline constexpr std::uint32_t kMaxFileSize = 32u << 20;

/// The whole file: magic, format version, payload length, CRC-32 of the payload, payload.
std::string Encode(const Values& values);
/// Nothing (and error set) unless bytes are one whole, intact file of a known version.
std::optional<Values> Decode(const std::string& bytes, std::string& error);

enum class ReadResult { Missing, Unreadable, Ok };
/// Reads and decodes file; error says why it is unreadable. Only a regular file (not a link,
/// folder or device) of at most kMaxFileSize bytes is read.
ReadResult Read(const std::filesystem::path& file, Values& out, std::string& error);

/// Fresh temp file, write, fsync, current file renamed to the previous generation (unless
/// keepPrevious is false: the current file is unreadable junk that must not displace it), temp
/// renamed over, fsync of the folder. At every instant one of the two names holds a whole file;
/// a failed write leaves no temp file behind. Bytes over kMaxFileSize are refused.
bool WriteAtomically(const std::filesystem::path& file, const std::string& bytes, std::string& error,
                     bool keepPrevious = true);

/// Removes temp files of file left by a write-out that was killed.
void RemoveStaleTemps(const std::filesystem::path& file);

/// Moves file to a fresh "<file>.bad-<n>", never replacing an earlier one; then removes the
/// oldest bad files beyond kKeptBad.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file);

/// Makes renames and creations in folder durable.
bool SyncFolder(const std::filesystem::path& folder);

inline std::filesystem::path WithSuffix(std::filesystem::path file, const std::string& suffix) {
  file += suffix;
  return file;
}

}  // namespace SettingsFile

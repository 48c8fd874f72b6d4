#pragma once
// Log lines go to stderr and, once a file is set, to the log file in the data folder.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace Log {

enum class Level { Info, Warn, Error };

/// Writes one line at the given level.
void Write(Level level, std::string_view text);
/// Informational line ("WIN", "LOSE", fetch messages).
inline void Info(std::string_view text) { Write(Level::Info, text); }
/// Something went wrong but play goes on.
inline void Warn(std::string_view text) { Write(Level::Warn, text); }
/// Something failed.
inline void Error(std::string_view text) { Write(Level::Error, text); }

/// Also appends every line to this file (empty path: stop). Default: none.
void SetFile(const std::filesystem::path& file);
/// Echo to stderr. Default: on.
void SetEcho(bool echo);
/// The lowest level echoed to stderr (the file and the listener get every line). Default Info.
void SetEchoLevel(Level lowest);
/// Extra listener that sees every line (tests and the simulator's dumps). Default: none.
void SetListener(std::function<void(Level, std::string_view)> listener);

}  // namespace Log

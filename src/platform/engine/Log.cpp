/*
 * Sends each log line to up to three places: stderr, a file opened for appending and a listener.
 * Write reads the shared settings on each call, so a setter takes effect from the next line.
 * SetFile reports its own failures through Write and leaves file logging off.
 */
#include "platform/engine/Log.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Log {
namespace {
std::FILE* g_file = nullptr;
bool g_echo = true;
Level g_echoFrom = Level::Info;
std::function<void(Level, std::string_view)> g_listener;

const char* Prefix(Level level) {
  switch (level) {
    case Level::Warn: return "warn: ";
    case Level::Error: return "error: ";
    default: return "";
  }
}
}  // namespace

void Write(Level level, std::string_view text) {
  if (g_echo && level >= g_echoFrom) std::cerr << Prefix(level) << text << '\n';
  if (g_file) {
    // A string_view need not end in a null, so its length is passed as the precision.
    std::fprintf(g_file, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
    std::fflush(g_file);
  }
  if (g_listener) g_listener(level, text);
}

void SetFile(const std::filesystem::path& file) {
  // The old file is closed first, so a failure warning below reaches only stderr and the listener.
  if (g_file) std::fclose(g_file);
  g_file = nullptr;
  if (file.empty()) return;
  // A link planted at the log's name would make us append to whatever it points at.
  int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  struct stat st {};
  if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    ::close(fd);
    fd = -1;
    // Set after close, which may itself change errno; the choice of message below depends on it.
    errno = EINVAL;
  }
  if (fd < 0) {
    std::string why = errno == ELOOP ? "it is a link" : errno == EINVAL ? "it is not a regular file" : std::strerror(errno);
    Write(Level::Warn, "no log file " + file.string() + ": " + why);
    return;
  }
  // A full log under a file-size limit loses lines rather than the game.
  std::signal(SIGXFSZ, SIG_IGN);
  g_file = ::fdopen(fd, "a");
  if (!g_file) ::close(fd);
}

void SetEcho(bool echo) { g_echo = echo; }

void SetEchoLevel(Level lowest) { g_echoFrom = lowest; }

void SetListener(std::function<void(Level, std::string_view)> listener) { g_listener = std::move(listener); }

}  // namespace Log

#include "platform/engine/Log.h"

#include <cstdio>
#include <fstream>
#include <iostream>

namespace Log {
namespace {
std::ofstream g_file;
bool g_echo = true;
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
  if (g_echo) std::cerr << Prefix(level) << text << '\n';
  if (g_file.is_open()) g_file << Prefix(level) << text << '\n' << std::flush;
  if (g_listener) g_listener(level, text);
}

void SetFile(const std::filesystem::path& file) {
  if (g_file.is_open()) g_file.close();
  if (!file.empty()) g_file.open(file, std::ios::app);
}

void SetEcho(bool echo) { g_echo = echo; }

void SetListener(std::function<void(Level, std::string_view)> listener) { g_listener = std::move(listener); }

}  // namespace Log

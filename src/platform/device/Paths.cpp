#include "platform/device/Paths.h"

#include <cstdlib>

#include "platform/engine/Log.h"

namespace fs = std::filesystem;

namespace Paths {
namespace {
fs::path g_override;
}

fs::path DataDir() {
  fs::path dir;
  if (!g_override.empty()) {
    dir = g_override;
  } else if (const char* env = std::getenv("LUSTRANE_DATA_DIR"); env && *env) {
    dir = env;
  } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute()) {
    dir = fs::path(xdg) / "lustrane";
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    dir = fs::path(home) / ".local/share/lustrane";
  } else {
    dir = fs::temp_directory_path() / "lustrane";
  }
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) Log::Warn("cannot create data folder " + dir.string() + ": " + ec.message());
  return dir;
}

void SetDataDir(const fs::path& dir) { g_override = dir; }
}  // namespace Paths

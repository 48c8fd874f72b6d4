/*
 * Chooses the data folder and checks that it belongs to the user before giving it out. DataDir
 * asks Chosen for a path, lets MakeOwn create and check it, and stores the outcome in g_problem
 * for DataDirProblem. Nothing is cached, so each call repeats the checks and a later override
 * takes effect at once.
 */
#include "platform/device/Paths.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/engine/Log.h"

namespace fs = std::filesystem;

namespace Paths {
namespace {
fs::path g_override;
std::string g_problem;
std::string g_logged;

fs::path Chosen() {
  if (!g_override.empty()) return g_override;
  if (const char* env = std::getenv("LUSTRANE_DATA_DIR"); env && *env) return env;
  // A relative XDG_DATA_HOME is ignored, as it would depend on the working directory; HOME is
  // tried next.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
    return fs::path(xdg) / "lustrane";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/lustrane";
  // No shared temporary folder instead: another user could own it or plant links in it.
  return {};
}

// "" once dir is a folder of this user that no one else may enter.
std::string MakeOwn(const fs::path& dir) {
  std::error_code ec;
  // An error here is not examined, because the mkdir below then fails and reports the reason.
  if (dir.has_parent_path()) fs::create_directories(dir.parent_path(), ec);
  // An existing entry is no failure yet; the checks below decide whether it can be used.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return std::string("cannot create it: ") + std::strerror(errno);
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0) return std::string("cannot inspect it: ") + std::strerror(errno);
  if (!S_ISDIR(st.st_mode)) return "it is not a folder";
  if (st.st_uid != ::geteuid()) return "it belongs to another user (uid " + std::to_string(st.st_uid) + ")";
  // The mask covers group and others: 0755 & 077 is 055, so the mode is tightened, while 0700
  // gives 0.
  if ((st.st_mode & 077) != 0) {
    if (::chmod(dir.c_str(), 0700) != 0)
      return std::string("other users may enter it and it cannot be made private: ") + std::strerror(errno);
    Log::Info("data folder " + dir.string() + " made private to its owner (mode 0700)");
  }
  return "";
}
}  // namespace

fs::path DataDir() {
  fs::path dir = Chosen();
  g_problem = dir.empty() ? std::string("no home folder (HOME is unset)") : MakeOwn(dir);
  if (g_problem.empty()) return dir;
  const std::string line = "data folder " + (dir.empty() ? std::string() : dir.string() + " ") + "refused: " + g_problem +
                           "; progress and settings last only until quit (choose a folder with --data-dir)";
  // Asked for by several parts at start-up: said once.
  if (line != g_logged) Log::Error(line);
  g_logged = line;
  return {};
}

const std::string& DataDirProblem() { return g_problem; }

void SetDataDir(const fs::path& dir) { g_override = dir; }
}  // namespace Paths

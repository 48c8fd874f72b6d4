/*
 * Turns resource names into files by trying the search folders in order, and into texts by looking
 * at the overlays before those folders. The folder list is built on first use unless one was set.
 * While resources are declared unchanging, paths and texts are kept in two maps, and switching
 * that mode or changing the folders empties both and raises a counter. All of this state is plain
 * globals without locking.
 */
#include "platform/res/Resources.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <unordered_map>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/engine/Log.h"

namespace fs = std::filesystem;

namespace Resources {
namespace {
std::vector<fs::path> g_search;
bool g_searchSet = false;
std::map<std::string, std::string> g_overlay;
// Answers kept while the resources are declared unchanging (see SetUnchanging).
bool g_unchanging = false;
// An empty optional records a miss, so an absent file is not searched for again while answers are
// kept.
std::unordered_map<std::string, std::optional<fs::path>> g_found;
std::unordered_map<std::string, std::optional<std::string>> g_texts;

unsigned g_answers = 0;

void ForgetAnswers() {
  g_found.clear();
  g_texts.clear();
  ++g_answers;
}

const std::vector<fs::path>& Folders() {
  if (!g_searchSet) {
    g_search = DefaultSearchPath();
    g_searchSet = true;
  }
  return g_search;
}

// Reads the Linux link to the running binary. On failure the path is empty, and DefaultSearchPath
// then leaves out both folders derived from it.
fs::path ExecutableDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path{} : exe.parent_path();
}
}  // namespace

bool IsSafeName(const std::string& name) {
  if (name.empty() || name.find('\0') != std::string::npos) return false;
  if (name.front() == '/' || name.front() == '\\') return false;
  // No ".." among the parts between slashes, found without a path object (every run looks up
  // the cross-promotion pictures).
  for (size_t start = 0;;) {
    const size_t slash = name.find('/', start);
    const size_t end = slash == std::string::npos ? name.size() : slash;
    // Only a part of exactly two dots is refused: "a/../b" fails at its second part, while "a..b"
    // is one part of four characters and passes.
    if (end - start == 2 && name[start] == '.' && name[start + 1] == '.') return false;
    if (slash == std::string::npos) return true;
    start = slash + 1;
  }
}

namespace {
std::optional<fs::path> Look(const std::string& file) {
  std::string full;
  for (const auto& dir : Folders()) {
    // dir / file, joined as text: the stat is the look-up's only real work.
    const std::string& d = dir.native();
    full.assign(d);
    if (!d.empty() && d.back() != '/') full += '/';
    full += file;
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file counts, while a directory of the
    // same name is passed over and the next folder is tried.
    if (::stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return fs::path(full);
  }
  return std::nullopt;
}

std::optional<std::string> Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
}  // namespace

std::optional<fs::path> Find(const std::string& file) {
  if (!IsSafeName(file)) {
    Log::Warn("resource name refused: " + file);
    return std::nullopt;
  }
  if (!g_unchanging) return Look(file);
  auto it = g_found.find(file);
  if (it == g_found.end()) it = g_found.emplace(file, Look(file)).first;
  return it->second;
}

std::optional<std::string> LoadText(const std::string& name) {
  // An overlay is matched before the name check, so it answers even for a name that Find would
  // refuse.
  if (auto it = g_overlay.find(name); it != g_overlay.end()) return it->second;
  auto path = Find(name + ".txt");
  if (!path) {
    // Find has already warned about a refused name, so this warning is kept for names that are
    // merely missing.
    if (IsSafeName(name)) Log::Warn("resource not found: " + name);
    return std::nullopt;
  }
  if (!g_unchanging) return Read(*path);
  auto it = g_texts.find(name);
  if (it == g_texts.end()) it = g_texts.emplace(name, Read(*path)).first;
  return it->second;
}

void SetUnchanging(bool on) {
  g_unchanging = on;
  ForgetAnswers();
}

bool Unchanging() { return g_unchanging; }
unsigned KeptAnswers() { return g_answers; }

void SetSearchPath(std::vector<fs::path> folders) {
  g_search = std::move(folders);
  g_searchSet = true;
  ForgetAnswers();
}

void AddSearchPath(fs::path folder) {
  // Builds the default list first. Without this, a folder added before any look-up would be
  // overwritten when the defaults are filled in later.
  Folders();
  g_search.push_back(std::move(folder));
  ForgetAnswers();
}

const std::vector<fs::path>& SearchPath() { return Folders(); }

std::vector<fs::path> DefaultSearchPath() {
  std::vector<fs::path> out;
  // A variable that is set but empty counts as unset. Folders pushed earlier win when several hold
  // the same file.
  if (const char* env = std::getenv("LUSTRANE_RESOURCES"); env && *env) out.emplace_back(env);
  fs::path exeDir = ExecutableDir();
  if (!exeDir.empty()) {
    out.push_back(exeDir / "resources");
    out.push_back(exeDir.parent_path() / "share/lustrane/resources");
  }
#ifdef LUSTRANE_INSTALL_RESOURCES
  out.emplace_back(LUSTRANE_INSTALL_RESOURCES);
#endif
#ifdef LUSTRANE_SOURCE_RESOURCES
  out.emplace_back(LUSTRANE_SOURCE_RESOURCES);
#endif
  return out;
}

void SetOverlay(const std::string& name, std::string text) { g_overlay[name] = std::move(text); }
void ClearOverlays() { g_overlay.clear(); }

}  // namespace Resources

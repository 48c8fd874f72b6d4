#include "platform/res/Resources.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/engine/Log.h"

namespace fs = std::filesystem;

namespace Resources {
namespace {
std::vector<fs::path> g_search;
bool g_searchSet = false;
std::map<std::string, std::string> g_overlay;

const std::vector<fs::path>& Folders() {
  if (!g_searchSet) {
    g_search = DefaultSearchPath();
    g_searchSet = true;
  }
  return g_search;
}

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
    if (end - start == 2 && name[start] == '.' && name[start + 1] == '.') return false;
    if (slash == std::string::npos) return true;
    start = slash + 1;
  }
}

std::optional<fs::path> Find(const std::string& file) {
  if (!IsSafeName(file)) {
    Log::Warn("resource name refused: " + file);
    return std::nullopt;
  }
  std::string full;
  for (const auto& dir : Folders()) {
    // dir / file, joined as text: the stat is the look-up's only real work.
    const std::string& d = dir.native();
    full.assign(d);
    if (!d.empty() && d.back() != '/') full += '/';
    full += file;
    struct stat st {};
    if (::stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return fs::path(full);
  }
  return std::nullopt;
}

std::optional<std::string> LoadText(const std::string& name) {
  if (auto it = g_overlay.find(name); it != g_overlay.end()) return it->second;
  auto path = Find(name + ".txt");
  if (!path) {
    if (IsSafeName(name)) Log::Warn("resource not found: " + name);
    return std::nullopt;
  }
  std::ifstream in(*path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void SetSearchPath(std::vector<fs::path> folders) {
  g_search = std::move(folders);
  g_searchSet = true;
}

void AddSearchPath(fs::path folder) {
  Folders();
  g_search.push_back(std::move(folder));
}

const std::vector<fs::path>& SearchPath() { return Folders(); }

std::vector<fs::path> DefaultSearchPath() {
  std::vector<fs::path> out;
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

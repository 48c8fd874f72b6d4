/*
 * Answers questions about the device from the environment and uname, and keeps the process-wide
 * state behind them: the language override, package id, URL opener, quit flag and callback lists.
 * OpenURL checks an address with IsAllowedUrl before passing it to the installed opener or,
 * without one, to SpawnOpener. Quit only raises a flag that the application reads through
 * QuitRequested, and the Notify functions run the registered callbacks in order of registration.
 * None of this state is locked.
 */
#include "platform/device/Device.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <vector>

#include "platform/engine/Log.h"

extern char** environ;

namespace Device {
namespace {
std::string g_language;
std::string g_packageId = "com.lustrane.jewels";
std::function<bool(const std::string&)> g_opener;
bool g_quit = false;
std::vector<std::function<void()>> g_onPause, g_onQuit;

bool SpawnOpener(const std::string& url) {
  // argv, not a shell: the URL can never become a command.
  const char* argv[] = {"xdg-open", url.c_str(), nullptr};
  pid_t pid = 0;
  // posix_spawnp returns the error number itself, so rc is tested and errno is not consulted.
  int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char**>(argv), environ);
  if (rc != 0) {
    Log::Warn("cannot open URL: no xdg-open");
    return false;
  }
  // Do not leave a zombie; the opener forks and returns quickly.
  int status = 0;
  // This blocks until the opener exits. Its status is not examined, so true means the program was
  // started, not that a page appeared.
  waitpid(pid, &status, 0);
  return true;
}
}  // namespace

std::string LanguageFromLocale(const std::string& locale) {
  static const std::map<std::string, std::string> names = {
      {"af", "Afrikaans"}, {"ar", "Arabic"},    {"eu", "Basque"},     {"be", "Belarusian"}, {"bg", "Bulgarian"},
      {"ca", "Catalan"},   {"cs", "Czech"},     {"da", "Danish"},     {"nl", "Dutch"},      {"en", "English"},
      {"et", "Estonian"},  {"fo", "Faroese"},   {"fi", "Finnish"},    {"fr", "French"},     {"de", "German"},
      {"el", "Greek"},     {"he", "Hebrew"},    {"iw", "Hebrew"},     {"hu", "Hungarian"},  {"is", "Icelandic"},
      {"id", "Indonesian"}, {"it", "Italian"},  {"ja", "Japanese"},   {"ko", "Korean"},     {"lv", "Latvian"},
      {"lt", "Lithuanian"}, {"nb", "Norwegian"}, {"nn", "Norwegian"}, {"no", "Norwegian"}, {"pl", "Polish"},
      {"pt", "Portuguese"}, {"ro", "Romanian"}, {"ru", "Russian"},    {"hr", "Serbo-Croatian"},
      {"sr", "Serbo-Croatian"}, {"sh", "Serbo-Croatian"}, {"bs", "Serbo-Croatian"}, {"sk", "Slovak"},
      {"sl", "Slovenian"}, {"es", "Spanish"},   {"sv", "Swedish"},    {"th", "Thai"},       {"tr", "Turkish"},
      {"uk", "Ukrainian"}, {"vi", "Vietnamese"}};
  // Cuts at the first separator, so "pt_BR.UTF-8" becomes "pt"; without a separator find_first_of
  // gives npos and the whole string is kept.
  std::string lang = locale.substr(0, locale.find_first_of("_.@-"));
  std::transform(lang.begin(), lang.end(), lang.begin(), [](unsigned char c) { return std::tolower(c); });
  // The region and script were cut from lang, so the full locale string is searched. The search is
  // case-sensitive: "zh_TW" gives traditional, "zh_CN" simplified.
  if (lang == "zh") {
    // Taiwan, Hong Kong and Macau and the Hant script use traditional characters.
    bool trad = locale.find("TW") != std::string::npos || locale.find("HK") != std::string::npos ||
                locale.find("MO") != std::string::npos || locale.find("Hant") != std::string::npos;
    return trad ? "Chinese (traditional)" : "Chinese (simplified)";
  }
  auto it = names.find(lang);
  return it == names.end() ? "Unknown" : it->second;
}

std::string Language() {
  // The override is returned as given, without a check against the table of names.
  if (!g_language.empty()) return g_language;
  // The first of these that is set decides, as it does for every program; "C" and "POSIX"
  // name no language.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    // A variable set to the empty string counts as unset, and the next one is tried.
    if (!v || !*v) continue;
    std::string s(v);
    // The prefix test also catches forms such as "C.UTF-8". The search ends here instead of moving
    // on to a weaker variable.
    if (s == "C" || s == "POSIX" || s.rfind("C.", 0) == 0) return "Unknown";
    return LanguageFromLocale(s);
  }
  return "Unknown";
}

void SetLanguage(const std::string& name) { g_language = name; }

// The machine field is the hardware name from uname; if the call fails, the text carries no
// architecture.
std::string Model() {
  utsname u{};
  if (uname(&u) != 0) return "Desktop";
  return std::string("Desktop ") + u.machine;
}

std::string OperatingSystem() {
  utsname u{};
  if (uname(&u) != 0) return "Unknown OS";
  return std::string(u.sysname) + " " + u.release;
}

std::string PackageId() { return g_packageId; }
void SetPackageId(const std::string& id) { g_packageId = id; }
bool IsMobilePlatform() { return false; }

bool IsAllowedUrl(const std::string& url) {
  auto colon = url.find(':');
  // Without a colon there is no scheme, so a bare "example.com" is refused instead of being
  // completed.
  if (colon == std::string::npos) return false;
  std::string scheme = url.substr(0, colon);
  // Schemes are compared in lower case, so "HTTPS:" passes like "https:".
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  bool ok = scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "market";
  // Control characters have no place in a URL handed to another program.
  return ok && std::none_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

bool OpenURL(const std::string& url) {
  if (!IsAllowedUrl(url)) {
    // The log line takes at most the first 80 bytes of a refused address.
    Log::Warn("URL refused: " + url.substr(0, 80));
    return false;
  }
  Log::Info("open URL " + url);
  // The check above applies to a replaced opener as well, so tests see only addresses that passed
  // it.
  return g_opener ? g_opener(url) : SpawnOpener(url);
}

void SetUrlOpener(std::function<bool(const std::string&)> opener) { g_opener = std::move(opener); }

void Quit() { g_quit = true; }
bool QuitRequested() { return g_quit; }
// The flag stays raised until this or Reset lowers it; reading it does not.
void ClearQuit() { g_quit = false; }

void OnPause(std::function<void()> f) { g_onPause.push_back(std::move(f)); }
void OnQuit(std::function<void()> f) { g_onQuit.push_back(std::move(f)); }
void NotifyPause() {
  for (auto& f : g_onPause) f();
}
void NotifyQuit() {
  for (auto& f : g_onQuit) f();
}

// The package id is left alone: a value given to SetPackageId outlasts a reset, while the language
// goes back to the locale and URLs back to SpawnOpener.
void Reset() {
  g_language.clear();
  g_opener = nullptr;
  g_quit = false;
  g_onPause.clear();
  g_onQuit.clear();
}
}  // namespace Device

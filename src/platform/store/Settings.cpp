/*
 * Forwards the game's settings calls to one store shared by the whole process. Open and
 * OpenInMemory replace that store, and any use without one creates a memory-only store on the
 * spot. Close destroys it, so a reference obtained from Store() must not be kept across any of
 * these three.
 */
#include "platform/store/Settings.h"

#include "platform/engine/Log.h"

namespace Settings {
namespace {

// Closed explicitly, never by a static destructor: at exit the log may already be gone.
SettingsStore* g_store = nullptr;
// True only for a store opened with a folder; memory-only stores leave it false.
bool g_open = false;

SettingsStore& Current() {
  // The fallback is kept in g_store, so the warning appears once and later calls see the values
  // set before.
  if (!g_store) {
    Log::Warn("settings: used before Open(), values are kept in memory only");
    g_store = new SettingsStore(std::filesystem::path());
  }
  return *g_store;
}

}  // namespace

void Open(const std::filesystem::path& folder) {
  // The old store is destroyed before the new one is built, so two never exist together, even for
  // the same folder.
  Close();
  if (folder.empty()) {
    Log::Warn("settings: no folder given, values are kept in memory only");
    g_store = new SettingsStore(folder);
    return;
  }
  g_store = new SettingsStore(folder);
  g_open = true;
}

void OpenInMemory() {
  Close();
  g_store = new SettingsStore(std::filesystem::path());
}

void Close() {
  // Deleting null does nothing, so closing twice is fine. The pointer must be reset, as Current()
  // tests it.
  delete g_store;
  g_store = nullptr;
  g_open = false;
}

bool IsOpen() { return g_open; }
SettingsStore& Store() { return Current(); }

int GetInt(const std::string& key, int def) { return Current().GetInt(key, def); }
float GetFloat(const std::string& key, float def) { return Current().GetFloat(key, def); }
std::string GetString(const std::string& key, const std::string& def) {
  return Current().GetString(key, def);
}
void SetInt(const std::string& key, int value) { Current().SetInt(key, value); }
void SetFloat(const std::string& key, float value) { Current().SetFloat(key, value); }
void SetString(const std::string& key, const std::string& value) { Current().SetString(key, value); }
bool HasKey(const std::string& key) { return Current().HasKey(key); }
void DeleteKey(const std::string& key) { Current().DeleteKey(key); }
void DeleteAll() { Current().DeleteAll(); }
bool Save() { return Current().Save(); }
void EndFrame() { Current().EndFrame(); }
void Flush() { Current().Flush(); }

}  // namespace Settings

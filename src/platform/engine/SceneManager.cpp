/*
 * Scene changes happen in two steps. A request only stores a name, and the later apply step
 * removes the old roots, compacts the component lists and runs the stored builder. The active name
 * changes between teardown and building, so teardown hooks still read the old one.
 */
#include "platform/engine/SceneManager.h"

#include <algorithm>
#include <map>

#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace {
std::map<std::string, std::function<void()>>& Builders() {
  static std::map<std::string, std::function<void()>> builders;
  return builders;
}
std::string g_active;
std::string g_pending;
}  // namespace

namespace SceneManager {

void Register(const std::string& name, std::function<void()> builder) { Builders()[name] = std::move(builder); }

bool Exists(const std::string& name) { return Builders().count(name) > 0; }

std::vector<std::string> Names() {
  std::vector<std::string> out;
  for (const auto& entry : Builders()) out.push_back(entry.first);
  std::sort(out.begin(), out.end());
  return out;
}

void LoadScene(const std::string& name) {
  if (!Exists(name)) {
    Log::Error("no scene named " + name);
    return;
  }
  g_pending = name;
}

const std::string& GetActiveSceneName() { return g_active; }
const std::string& PendingScene() { return g_pending; }

void ApplyPendingLoad() {
  if (g_pending.empty()) return;
  // Emptied before any hook or builder runs, so a LoadScene made by one of them stays pending for
  // the next call.
  std::string name = std::move(g_pending);
  g_pending.clear();
  // Every root that does not survive goes, with its hooks, before the new scene is built.
  for (size_t i = World::roots.size(); i-- > 0;) {
    // Hooks run by a removal may shrink the list by more than one root.
    if (i >= World::roots.size()) continue;
    GameObject* r = World::roots[i].get();
    if (!r->survivesLoad()) World::RemoveNow(r);
  }
  World::CompactComponents();
  g_active = name;
  ConstructionScope scope;
  Builders()[name]();
}

void Reset(bool keepBuilders) {
  if (!keepBuilders) Builders().clear();
  g_active.clear();
  g_pending.clear();
}

}  // namespace SceneManager

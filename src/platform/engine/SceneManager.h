#pragma once
// Scenes are builder functions registered by name; a load replaces the scene at the end of
// the frame, keeping the objects marked to survive.
#include <functional>
#include <string>
#include <vector>

namespace SceneManager {
/// Registers (or replaces) the builder of a scene.
void Register(const std::string& name, std::function<void()> builder);
/// Whether a scene of this name is registered.
bool Exists(const std::string& name);
/// The registered scene names, sorted.
std::vector<std::string> Names();
/// Asks for `name` to replace the current scene at the end of this frame.
void LoadScene(const std::string& name);
/// Name of the scene shown now ("" before the first load).
const std::string& GetActiveSceneName();
/// Name of the scene asked for and not yet loaded ("" if none).
const std::string& PendingScene();
/// Carries out a requested load now (the frame loop calls this last).
void ApplyPendingLoad();
/// Forgets every builder and the active name (engine reset).
void Reset(bool keepBuilders);
}  // namespace SceneManager

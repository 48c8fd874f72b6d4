#pragma once
// Every scene the desktop game can show, registered by name.

/// The scene shown when no --scene is given.
inline constexpr const char* kFirstScene = "LoadingScene";

/// Registers the scenes with the scene manager.
void RegisterScenes();

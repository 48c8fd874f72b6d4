#pragma once
// The games service's manager and our screens for it (sign-in prompt, achievements,
// leaderboard, saved-game selection): one object that survives scene loads, its screens
// hidden until asked for.
void AddGameServiceManager();

class GameObject;
/// The map's settings panel for the games service (hidden) under `canvas`, and the button on
/// `topBar` that opens it.
void AddSettingMapPanel(GameObject* canvas, GameObject* topBar);

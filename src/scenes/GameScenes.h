#pragma once
// Registers every scene of the game by name.

/// "PlayScene", "HomeScene", "MapScene" (and the other world maps as they come).
void RegisterGameScenes();

/// The controllers that survive scene loads (sound, music, navigation, ads, configuration);
/// every scene builder calls it, and later copies remove themselves.
void AddPersistentControllers();

#pragma once
// Registers every scene of the game by name.

/// "PlayScene", "HomeScene" and the ten world maps.
void RegisterGameScenes();

/// The controllers that survive scene loads (sound, music, navigation, ads, configuration),
/// made by the first scene that needs them; every scene builder calls it.
void AddPersistentControllers();

/// Chooses what the next "PlayScene" plays, as the map or the home screen would: level mode
/// with the list's record of `level` (the list is loaded first when needed), or classic mode
/// from `level` with the stored best classic score.
void PreparePlay(int level, bool classic);

#pragma once
// The desktop's implementations of the game's services, installed at start-up.
#include <string>

/// Reminders through the session bus and the user's service manager, ticked once a frame.
void InstallDesktopNotifications();

/// The games service: the local one (a network one will be chosen by the "GamesService"
/// setting). `savesDir`, when given, becomes the "SavesFolder" setting, where saved games live
/// ("" : the data folder's saves).
void InstallDesktopGamesService(const std::string& savesDir);

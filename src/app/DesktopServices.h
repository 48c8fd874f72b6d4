#pragma once
// The desktop's implementations of the game's services, installed at start-up.

/// Reminders through the session bus and the user's service manager, ticked once a frame.
void InstallDesktopNotifications();

#pragma once
// The games service: sign-in, achievements, the level leaderboard. No service is linked into
// the desktop build, so the player is never signed in and reports are only logged.
#include <string>

enum class eTypeAchievement {
  PASS_WORLD_1, PASS_WORLD_2, PASS_WORLD_3, PASS_WORLD_4, PASS_WORLD_5, PASS_WORLD_6, PASS_WORLD_7,
  WIN_LEVEL_10, WIN_LEVEL_30, WIN_LEVEL_50, WIN_LEVEL_100, WIN_LEVEL_300, WIN_LEVEL_500,
  WIN_LEVEL_1000, WIN_LEVEL_2000,
};

/// The settings key (and "done" flag name) of an achievement ("PASS_WORLD_1").
std::string AchievementKey(eTypeAchievement a);

class GameServiceManager {
 public:
  /// Whether the player is signed in: never on the desktop (tests may switch it on).
  inline static bool loggedIn = false;
  static bool IsLoggedIn() { return loggedIn; }
  /// Reports the level reached to the level leaderboard (logged).
  static void setLeaderboard_Level(int level);
  /// Unlocks an achievement (logged).
  static void setUnlockAchievement(eTypeAchievement a);
};

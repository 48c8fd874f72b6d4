#include "services/GameServiceManager.h"

#include "platform/engine/Log.h"

std::string AchievementKey(eTypeAchievement a) {
  static const char* const kNames[] = {
      "PASS_WORLD_1", "PASS_WORLD_2", "PASS_WORLD_3", "PASS_WORLD_4", "PASS_WORLD_5",
      "PASS_WORLD_6", "PASS_WORLD_7", "WIN_LEVEL_10", "WIN_LEVEL_30", "WIN_LEVEL_50",
      "WIN_LEVEL_100", "WIN_LEVEL_300", "WIN_LEVEL_500", "WIN_LEVEL_1000", "WIN_LEVEL_2000"};
  return kNames[static_cast<int>(a)];
}

void GameServiceManager::setLeaderboard_Level(int level) {
  Log::Info("games service: leaderboard level " + std::to_string(level));
}

void GameServiceManager::setUnlockAchievement(eTypeAchievement a) {
  Log::Info("games service: achievement " + AchievementKey(a));
}

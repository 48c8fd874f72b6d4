/*
 * Shows a won level's result and writes it to the level record, the saved list and the game
 * services. StoreResult does the storing and can run before the screen appears, when the game
 * quits during the win sequence; OnEnable then finds it done. Separate flags guard the showing and
 * the storing, so each takes effect once.
 */
#include "play/WinUI.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/store/Settings.h"
#include "platform/ui/Text.h"
#include "play/Timer.h"
#include "progress/CameraMovement.h"
#include "progress/DataLoader.h"
#include "progress/GameConfigSetting.h"
#include "progress/PLayerInfo.h"
#include "progress/PlayerUtils.h"
#include "services/Analytics.h"
#include "services/GameConfigAds.h"
#include "services/GameServiceManager.h"

namespace {

struct Award {
  eTypeAchievement id;
  int level;
};

constexpr Award kLevelAwards[] = {
    {eTypeAchievement::WIN_LEVEL_10, 10},     {eTypeAchievement::WIN_LEVEL_30, 30},
    {eTypeAchievement::WIN_LEVEL_50, 50},     {eTypeAchievement::WIN_LEVEL_100, 100},
    {eTypeAchievement::WIN_LEVEL_300, 300},   {eTypeAchievement::WIN_LEVEL_500, 500},
    {eTypeAchievement::WIN_LEVEL_1000, 1000}, {eTypeAchievement::WIN_LEVEL_2000, 2000}};
// Levels 500, 1000 and 2000 are in both tables, so one win there can report an award from each.
constexpr Award kWorldAwards[] = {
    {eTypeAchievement::PASS_WORLD_1, 500},  {eTypeAchievement::PASS_WORLD_2, 1000},
    {eTypeAchievement::PASS_WORLD_3, 1500}, {eTypeAchievement::PASS_WORLD_4, 2000},
    {eTypeAchievement::PASS_WORLD_5, 2500}, {eTypeAchievement::PASS_WORLD_6, 3000},
    {eTypeAchievement::PASS_WORLD_7, 3500}};

// At most one achievement of a table: the first for this level whose "done" key is still 0.
template <size_t N>
void ReportFirst(const Award (&table)[N], int level) {
  // The level must match exactly: an award missed at level 30 is not made up by winning level 31.
  for (const Award& a : table)
    if (a.level == level && Settings::GetInt(AchievementKey(a.id), 0) == 0) {
      GameServiceManager::setUnlockAchievement(a.id);
      return;
    }
}

}  // namespace

void WinUI::OnEnable() {
  if (GameConfigAds::m_instance) GameConfigAds::m_instance->ShowBanner(false);
  if (shown_) return;
  shown_ = true;
  const int L = PLayerInfo::MapPlayer->Level();
  if (auto* config = GameConfigSetting::Need("counting a won level")) config->m_iNumLevelPlayed += 1;
  if (Timer::timer && Timer::timer->IsShowRateAtLevel()) StartCoroutine(IEWaitToShowMenuRate());
  if (GameConfigAds::m_instance) GameConfigAds::m_instance->AnalyticLogEvent_WIN(L);
  Analytics::ProgressionEvent(Analytics::ProgressionStatus::Complete, "Level " + std::to_string(L));
  LogEventLevelPass(L);
  // GameTime still holds the winning clock, because the bonus was counted down in a separate
  // field. 7.5 s shows as 3750.
  float timeLeft = Timer::timer ? Timer::timer->GameTime : 0.f;
  // The bonus the score got: nothing for a clock that went just past zero.
  if (TimeBonus) TimeBonus->text = std::to_string(static_cast<int>(std::max(timeLeft, 0.f) * 500));
  // Must come before the texts and the animation, which use the playerScore and star set in it.
  StoreResult(PLayerInfo::Info ? PLayerInfo::Info->Score : 0);
  if (Score) Score->text = std::to_string(playerScore);
  if (Best) Best->text = std::to_string(PLayerInfo::MapPlayer->HightScore);
  StartCoroutine(StarAnimation(star));
}

void WinUI::StoreResult(int score) {
  if (stored_) return;
  // Set before the work, so that neither a quit nor a later showing stores twice.
  stored_ = true;
  playerScore = score;
  getBestScore(playerScore);
  star = getGameStar(playerScore);
  // Comes last because it saves the record that the two calls above have just raised.
  SaveData();
}

void WinUI::OnDisable() {
  if (GameConfigAds::m_instance) GameConfigAds::m_instance->ShowBanner(true);
}

int WinUI::getGameStar(int score) {
  // A win earns at least one star; 79999 still gives two.
  int s = score >= 80000 ? 3 : score >= 60000 ? 2 : 1;
  if (PLayerInfo::MapPlayer->Stars < s) PLayerInfo::MapPlayer->Stars = s;
  return s;
}

int WinUI::getBestScore(int score) {
  int b = std::max(PLayerInfo::MapPlayer->HightScore, score);
  PLayerInfo::MapPlayer->HightScore = b;
  return b;
}

Routine WinUI::StarAnimation(int count) {
  // The cap of 3 matches the size of Stargold.
  for (int i = 0; i < count && i < 3; ++i) {
    if (Stargold[i]) Stargold[i]->SetActive(true);
    co_await WaitForSeconds(0.7f);
  }
}

void WinUI::SaveData() {
  const int L = PLayerInfo::MapPlayer->Level();
  // Level L sits at index L - 1, so the list needs at least L entries; a short one is loaded again
  // first.
  if (static_cast<int>(DataLoader::MyData.size()) < L) DataLoader::LoadLevelList();
  if (L >= 1 && static_cast<int>(DataLoader::MyData.size()) >= L) DataLoader::MyData[L - 1] = PLayerInfo::MapPlayer;
  // Level 5000 has no successor to unlock, so it skips this step but is still saved below.
  if (L <= 4999) {
    if (static_cast<int>(DataLoader::MyData.size()) > L) DataLoader::MyData[L]->Locked = false;
    Settings::SetInt("LASTLEVEL", L + 1);
    CameraMovement::pStatusMoveFrom = MOVE_FROME_PLAY_NEXT;
  }
  PlayerUtils().Save(DataLoader::MyData);
  // Without a login no rank or award is sent, while the local save has already been made.
  if (GameServiceManager::IsLoggedIn()) {
    GameServiceManager::setLeaderboard_Level(L);
    ReportFirst(kLevelAwards, L);
    ReportFirst(kWorldAwards, L);
  }
}

void WinUI::LogEventLevelPass(int iLevel) {
  // Levels 99 and 200 are logged, 150 is not.
  if (iLevel < 100 || iLevel % 100 == 0) Analytics::LogEvent("kav_level_" + std::to_string(iLevel) + "_pass");
  if (iLevel == 3500) Analytics::LogEvent("kav_PASS_3500_LEVELS");
}

Routine WinUI::IEWaitToShowMenuRate() {
  co_await WaitForSeconds(1.f);
  if (objMenuRate) objMenuRate->SetActive(true);
}

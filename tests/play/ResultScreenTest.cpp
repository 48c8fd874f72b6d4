// The result and lose screens: stars, best score, the stored result and what it unlocks, the
// reports, and the classic best.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/headless/Harness.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/store/Settings.h"
#include "platform/ui/Text.h"
#include "play/LoseUI.h"
#include "play/PauseUI.h"
#include "play/Timer.h"
#include "play/WinUI.h"
#include "progress/CameraMovement.h"
#include "progress/DataLoader.h"
#include "progress/GameConfigSetting.h"
#include "progress/PLayerInfo.h"
#include "progress/PlayerUtils.h"
#include "scenes/GameScenes.h"
#include "services/Analytics.h"
#include "services/GameConfigAds.h"
#include "services/GameServiceManager.h"
#include "platform/engine/ServiceRegistry.h"
#include "platform/services/ScriptedGamesService.h"

namespace {

// Plays out wins and losses without a board: NewPlay sets up a level with a chosen score and time
// left, and Show builds a bare WinUI or LoseUI around it and switches it on. Switching it on makes
// the screen do its work, so tests read the labels, the level list, the stored settings and the
// recorded reports straight afterwards. NewPlay must come before Show, because the screens read
// the current play. Progress carries over from one NewPlay to the next within a test, and several
// tests build on that.
class ResultScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    // The level list and the move status are static and outlive a test, so each test starts by
    // resetting them.
    DataLoader::MyData.clear();
    DataLoader::m_iCurrentLevel = DataLoader::m_iLastLevelOffline = 0;
    CameraMovement::pStatusMoveFrom = MOVE_FROM_HOME;
    games = std::make_shared<ScriptedGamesService>();
    // The scripted service is in place before the persistent controllers are created, so they
    // can't start up without it.
    ServiceRegistry::Provide<games::GamesService>(games);
    AddPersistentControllers();
    h.Step(1);
    // Cleared after the first frame, so that nothing recorded during start-up counts in a test's
    // exact lists.
    Analytics::ClearRecorded();
    GameConfigAds::ClearRecorded();
    Log::SetListener([this](Log::Level, std::string_view line) { log.emplace_back(line); });
  }
  void TearDown() override {
    // The listener writes into log, which is declared after h and therefore destroyed before it.
    // Left in place, a line logged while h shuts down would go into a dead vector.
    Log::SetListener({});
    ServiceRegistry::Remove<games::GamesService>();
  }
  std::shared_ptr<ScriptedGamesService> games;

  // One play scene's worth of the objects the screens read, for `level` of the list.
  void NewPlay(int level, int score, float timeLeft = 0.f, bool classic = false) {
    // Clears away the previous play as a scene change would, sparing the persistent objects.
    // Pointers from an earlier NewPlay or Show are stale from here on.
    for (GameObject* r : GameObject::Roots())
      if (!r->survivesLoad()) Destroy(r);
    h.Step(1);
    PreparePlay(level, classic);
    info = GameObject::Create("PLayerInfo")->AddComponent<PLayerInfo>();
    timer = GameObject::Create("Timer")->AddComponent<Timer>();
    h.Step(1);
    // Set after the first frame, so whatever the new components put there while starting is
    // overwritten.
    info->Score = score;
    timer->GameTime = timeLeft;
  }

  // Builds the screen while its object is inactive, so that its fields are filled in before
  // SetActive(true) runs the screen's own code. Added to an active object, it would run with its
  // labels still unset.
  template <class Screen>
  Screen* Show() {
    GameObject* o = GameObject::Create(std::string("Screen"));
    o->SetActive(false);
    auto* s = o->template AddComponent<Screen>();
    auto text = [o](const char* n) { return GameObject::Create(n, &o->transform)->AddComponent<Text>(); };
    s->Score = text("Score");
    s->Best = text("Best");
    // These fields are WinUI's own; for LoseUI the branch is dropped at compile time. The stars
    // and the rate menu start hidden, so one found active later was switched on by the screen.
    if constexpr (std::is_same_v<Screen, WinUI>) {
      s->TimeBonus = text("TimeBonus");
      for (int i = 0; i < 3; ++i) {
        s->Stargold[i] = GameObject::Create("Star" + std::to_string(i), &o->transform);
        s->Stargold[i]->SetActive(false);
      }
      s->objMenuRate = GameObject::Create("Rate", &o->transform);
      s->objMenuRate->SetActive(false);
    }
    o->SetActive(true);
    return s;
  }

  // Counts the stars that are switched on now, which can lag behind the number earned because they
  // appear one by one.
  int StarsShown(WinUI* w) {
    int n = 0;
    for (auto& s : w->Stargold) n += s->activeSelf();
    return n;
  }
  bool Logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }

  Harness h;
  PLayerInfo* info = nullptr;
  Timer* timer = nullptr;
  std::vector<std::string> log;
};

TEST_F(ResultScreen, StarsFollowTheScoreAndTheStoredCountNeverDrops) {
  struct Case { int score, shown, stored; };
  // Wins of level 3 in turn: a later weaker win shows its own stars but keeps the record's.
  for (Case c : {Case{65000, 2, 2}, Case{85000, 3, 3}, Case{40000, 1, 3}, Case{60000, 2, 3}}) {
    NewPlay(3, c.score);
    WinUI* w = Show<WinUI>();
    EXPECT_EQ(w->star, c.shown) << c.score;
    EXPECT_EQ(PLayerInfo::MapPlayer->Stars, c.stored) << c.score;
    // Level 3 is at index 2. Loading afresh checks what was saved, not just the record in memory.
    EXPECT_EQ(PlayerUtils().Load()[2]->Stars, c.stored) << "stored in DATA, score " << c.score;
  }
  WinUI probe;
  struct Edge { int score, stars; };
  // Both sides of each threshold: two stars from 60000, three from 80000, and one for any win
  // below that, even with 0 points.
  for (Edge e : {Edge{0, 1}, Edge{59999, 1}, Edge{60000, 2}, Edge{79999, 2}, Edge{80000, 3}, Edge{2000000, 3}})
    EXPECT_EQ(probe.getGameStar(e.score), e.stars) << e.score;
}

TEST_F(ResultScreen, StarsAppearSevenTenthsOfASecondApart) {
  NewPlay(3, 90000);
  WinUI* w = Show<WinUI>();
  EXPECT_EQ(StarsShown(w), 1);
  // At 60 steps a second, 41 steps fall just short of 0.7 s and 43 steps (0.717 s) pass it. The
  // third star is due at 1.4 s, and 85 steps make 1.417 s.
  h.Step(41);  // 0.683 s
  EXPECT_EQ(StarsShown(w), 1);
  h.Step(2);
  EXPECT_EQ(StarsShown(w), 2);
  h.Step(42);
  EXPECT_EQ(StarsShown(w), 3);
}

TEST_F(ResultScreen, BestScoreIsKeptAndShown) {
  NewPlay(6, 70000);
  WinUI* first = Show<WinUI>();
  EXPECT_EQ(first->Best->text, "70000");
  EXPECT_EQ(first->Score->text, "70000");
  // The weaker replay shows its own 52000 as the score while the best stays at 70000.
  NewPlay(6, 52000);
  WinUI* replay = Show<WinUI>();
  EXPECT_EQ(replay->Score->text, "52000");
  EXPECT_EQ(replay->Best->text, "70000");
  EXPECT_EQ(PLayerInfo::MapPlayer->HightScore, 70000);
}

// Each second left is worth 500 points, fractions included: 5.5 s gives 2750.
TEST_F(ResultScreen, TimeBonusShowsHalfAThousandPointsPerSecondLeft) {
  NewPlay(4, 30000, 5.5f);
  EXPECT_EQ(Show<WinUI>()->TimeBonus->text, "2750");
  NewPlay(4, 30000, 0.f);
  EXPECT_EQ(Show<WinUI>()->TimeBonus->text, "0");
}

TEST_F(ResultScreen, WinningUnlocksTheNextLevelAndStoresIt) {
  NewPlay(500, 81000);
  Show<WinUI>();
  // The list counts from 0, so index 500 is level 501, the one just opened, and index 499 is the
  // level that was won.
  EXPECT_FALSE(DataLoader::MyData[500]->Locked);
  EXPECT_EQ(Settings::GetInt("LASTLEVEL"), 501);
  EXPECT_EQ(CameraMovement::pStatusMoveFrom, MOVE_FROME_PLAY_NEXT);
  PlayerList stored = PlayerUtils().Load();
  EXPECT_EQ(stored[499]->Stars, 3);
  EXPECT_EQ(stored[499]->HightScore, 81000);
  EXPECT_FALSE(stored[500]->Locked);
  EXPECT_EQ(DataLoader::m_iCurrentLevel, 501);
}

// The cases run in order and share the stored keys, which is why the second win of level 500
// reports only its score. The number sent to the leaderboard is the level, not the points.
TEST_F(ResultScreen, SignedInWinsReportTheLeaderboardAndAtMostOneAchievementOfEachList) {
  struct Case {
    int level;
    std::vector<std::string> calls;
  } cases[] = {
      {500, {"score LEVEL 500", "unlock WIN_LEVEL_500", "unlock PASS_WORLD_1"}},
      {500, {"score LEVEL 500"}},  // both "done" keys are 1 now
      {2000, {"score LEVEL 2000", "unlock WIN_LEVEL_2000", "unlock PASS_WORLD_4"}},
      {3600, {"score LEVEL 3600"}},
      {10, {"score LEVEL 10", "unlock WIN_LEVEL_10"}},
      {3500, {"score LEVEL 3500", "unlock PASS_WORLD_7"}},
      {499, {"score LEVEL 499"}},
  };
  games->signedIn = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    games->calls.clear();
    NewPlay(c.level, 81000);
    Show<WinUI>();
    EXPECT_EQ(games->calls, c.calls);
  }
  EXPECT_EQ(Settings::GetInt("WIN_LEVEL_500"), 1);
  EXPECT_EQ(Settings::GetInt("PASS_WORLD_4"), 1);
  // The later wins of levels 10, 3500 and 499 do not lower the best.
  EXPECT_EQ(games->best["LEVEL"], 3600);
}

TEST_F(ResultScreen, AFailedAchievementReportLeavesItsKeyAtZeroSoTheNextWinReportsAgain) {
  games->signedIn = true;
  // The answers are used in turn: the first win's report fails and the second one's succeeds.
  games->unlockAnswers = {games::Status::Unavailable, games::Status::Success};
  NewPlay(30, 81000);
  Show<WinUI>();
  EXPECT_EQ(Settings::GetInt("WIN_LEVEL_30"), 0);
  games->calls.clear();
  NewPlay(30, 81000);
  Show<WinUI>();
  EXPECT_EQ(games->calls, (std::vector<std::string>{"score LEVEL 30", "unlock WIN_LEVEL_30"}));
  EXPECT_EQ(Settings::GetInt("WIN_LEVEL_30"), 1);
}

// The scripted service is left signed out here, so neither a score nor an unlock may reach it and
// the key stays 0.
TEST_F(ResultScreen, SignedOutWinsReportNothing) {
  NewPlay(500, 81000);
  Show<WinUI>();
  EXPECT_TRUE(games->calls.empty());
  EXPECT_EQ(Settings::GetInt("WIN_LEVEL_500"), 0);
}

TEST_F(ResultScreen, LastLevelUnlocksNothing) {
  NewPlay(4999, 90000);
  Show<WinUI>();
  // A marker value: winning level 5000 would overwrite 77 if it tried to unlock a following level.
  Settings::SetInt("LASTLEVEL", 77);
  CameraMovement::pStatusMoveFrom = MOVE_FROM_HOME;
  const std::string before = Settings::GetString("DATA");
  NewPlay(5000, 62000);
  Show<WinUI>();
  const std::string after = Settings::GetString("DATA");
  EXPECT_EQ(Settings::GetInt("LASTLEVEL"), 77);
  EXPECT_EQ(CameraMovement::pStatusMoveFrom, MOVE_FROM_HOME);
  // Only the last record changed (level 4999's win had opened it).
  const size_t lastStart = before.size() - std::string("False,0,0,2,").size();
  ASSERT_EQ(before.substr(lastStart), "False,0,0,2,");
  EXPECT_EQ(after.substr(0, lastStart), before.substr(0, lastStart));
  EXPECT_EQ(after.substr(lastStart), "False,2,62000,2,");
}

TEST_F(ResultScreen, WinEventsInOrderAndThePassFilter) {
  NewPlay(7, 61000);
  Show<WinUI>();
  std::vector<std::string> want = {"event AND_LevelComplete_WIN Version=1.0 - 1 Complete_Level=Win_level_7 Devices_Model=",
                                   "progression complete Level 7", "event kav_level_7_pass"};
  const auto& got = Analytics::Recorded();
  ASSERT_EQ(got.size(), 3u);
  // Only the start is compared, because the device model that follows depends on the machine.
  EXPECT_EQ(got[0].rfind(want[0], 0), 0u) << got[0];
  EXPECT_EQ(got[1], want[1]);
  EXPECT_EQ(got[2], want[2]);

  struct Case { int level; std::vector<std::string> events; };
  WinUI probe;
  // Levels 1, 99 and 100 report their pass, 101, 150 and 199 do not, and 200 does again. Level
  // 3500 adds a second event of its own.
  for (const Case& c : {Case{1, {"event kav_level_1_pass"}}, Case{99, {"event kav_level_99_pass"}},
                        Case{100, {"event kav_level_100_pass"}}, Case{101, {}}, Case{150, {}}, Case{199, {}},
                        Case{200, {"event kav_level_200_pass"}},
                        Case{3500, {"event kav_level_3500_pass", "event kav_PASS_3500_LEVELS"}}}) {
    Analytics::ClearRecorded();
    probe.LogEventLevelPass(c.level);
    EXPECT_EQ(Analytics::Recorded(), c.events) << c.level;
  }
}

TEST_F(ResultScreen, RateMenuIsDueAtLevelTwentyAndEveryHundredth) {
  struct Case { int level; int neverRate; bool due; };
  for (Case c : {Case{19, 0, false}, Case{20, 0, true}, Case{21, 0, false}, Case{100, 0, true}, Case{150, 0, false},
                 Case{300, 0, true}, Case{20, 1, false}, Case{300, 1, false}}) {
    Settings::SetInt("SetNerverRate", c.neverRate);
    NewPlay(c.level, 61000);
    EXPECT_EQ(timer->IsShowRateAtLevel(), c.due) << c.level;
    WinUI* w = Show<WinUI>();
    // The menu waits about a second: still hidden after 59 frames, and shown after 61 if it is
    // due.
    h.Step(59);
    EXPECT_FALSE(w->objMenuRate->activeSelf());
    h.Step(2);
    EXPECT_EQ(w->objMenuRate->activeSelf(), c.due) << c.level;
  }
}

TEST_F(ResultScreen, ClassicLossCountsThePassedLevelsAndKeepsTheBest) {
  Settings::SetInt("classichightscore", 20000);
  // Each level already passed adds 5000 to the score: at level 4 that is 3 x 5000 + 7200 = 22200,
  // and at level 2 it is 5000 + 900 = 5900.
  NewPlay(4, 7200, 0.f, true);
  LoseUI* l = Show<LoseUI>();
  EXPECT_EQ(l->Score->text, "22200");
  EXPECT_EQ(l->Best->text, "22200");
  EXPECT_EQ(Settings::GetInt("classichightscore"), 22200);

  NewPlay(2, 900, 0.f, true);  // 5900 does not beat 22200
  l = Show<LoseUI>();
  EXPECT_EQ(l->Score->text, "5900");
  EXPECT_EQ(l->Best->text, "22200");
  EXPECT_EQ(Settings::GetInt("classichightscore"), 22200);
  // A classic record is never part of the list nor of "DATA".
  for (const auto& rec : DataLoader::MyData) EXPECT_NE(rec, PLayerInfo::MapPlayer);
}

TEST_F(ResultScreen, LevelLossNeverChangesTheBestNorTheProgress) {
  NewPlay(9, 50000);
  PLayerInfo::MapPlayer->HightScore = 30000;
  // Saved before the snapshot, so that DATA already holds the 30000 and any write by the lose
  // screen would show up as a difference. The 50000 would beat it if a loss counted.
  PlayerUtils().Save(DataLoader::MyData);
  const std::string before = Settings::GetString("DATA");
  LoseUI* l = Show<LoseUI>();
  EXPECT_EQ(l->Score->text, "50000");
  EXPECT_EQ(l->Best->text, "30000");
  EXPECT_EQ(PLayerInfo::MapPlayer->HightScore, 30000);
  EXPECT_EQ(Settings::GetString("DATA"), before);
  const auto& got = Analytics::Recorded();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].rfind("event AND_LevelComplete_LOSE Version=1.0 - 1 Complete_Level=Lose_level_9 ", 0), 0u) << got[0];
  EXPECT_EQ(got[1], "progression fail Level 9");
}

TEST_F(ResultScreen, ScreensCountThePlayAndHideTheBannerWhileShown) {
  Settings::SetInt("MAX_UNLOCK", 10);
  NewPlay(12, 61000);
  const int played = GameConfigSetting::instance->m_iNumLevelPlayed;
  WinUI* w = Show<WinUI>();
  LoseUI* l = Show<LoseUI>();
  // The win and the lose screen each count one play.
  EXPECT_EQ(GameConfigSetting::instance->m_iNumLevelPlayed, played + 2);
  GameObject* pause = GameObject::Create("Pause");
  // The object is already active, so the pause screen hides the banner as soon as it is added.
  // That makes three hides, followed by one show for each screen switched off.
  pause->AddComponent<PauseUI>();
  pause->SetActive(false);
  w->gameObject->SetActive(false);
  l->gameObject->SetActive(false);
  EXPECT_EQ(GameConfigAds::Recorded(), (std::vector<std::string>{"banner hide", "banner hide", "banner hide", "banner show",
                                                                 "banner show", "banner show"}));
  // Showing a screen again does not run its steps twice.
  w->gameObject->SetActive(true);
  EXPECT_EQ(GameConfigSetting::instance->m_iNumLevelPlayed, played + 2);
}

}  // namespace

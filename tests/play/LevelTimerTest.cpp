// One level's clock and its ends: the end-of-level sequence and its timings, the power-jewel
// passes, the revive offer, pause and the back key, and the star's arrival.
#include <gtest/gtest.h>

#include "../board/BoardFixture.h"
#include "board/EffectSpawner.h"
#include "board/GameController.h"
#include "board/JewelSpawner.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Image.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"
#include "board/StarMove.h"
#include "play/MenuReviveManager.h"
#include "play/Timer.h"
#include "play/TimerUpdate.h"
#include "play/WinUI.h"
#include "progress/PLayerInfo.h"
#include "services/GameConfigAds.h"

namespace {

// A spare move in the bottom right corner, so a settled board is never reshuffled.
const std::vector<std::string> kSpareMove = {"? ? ? ? ? ? ?", "? ? ? ? ? ? ?", "? ? ? ? ? ? ?", "? ? ? ? ? ? ?", "? ? ? ? ? ? ?",
                                             "? ? ? ? ? ? ?", "? ? ? ? ? ? ?", "? ? ? ? ? ? 5", "? ? ? ? 5 5 ?"};

class LevelTimer : public BoardFixture {
 protected:
  Timer* T() const { return Timer::timer; }
  int State() const { return GameController::action->GameState; }
  bool Shown(const Ref<GameObject>& o) const { return o && o->activeSelf(); }
  int Score() const { return PLayerInfo::Info->Score; }
  // Lets the clock run out; true once the revive offer shows.
  bool RunOutOfTime() {
    T()->GameTime = 0.05f;
    return RunUntil([&] { return Shown(T()->ReviveMenuUI); }, 0.2f);
  }
  // Frames until `done`, at most `max`; -1 if it never held.
  int FramesUntil(const std::function<bool()>& done, int max) {
    for (int f = 1; f <= max; ++f) {
      Step(1);
      if (done()) return f;
    }
    return -1;
  }
};

TEST_F(LevelTimer, ClockRunsOnlyWhilePlayingAndWarnsUnderThirtySeconds) {
  Open(FullMap());
  PlaceOverFiller(kSpareMove);
  ASSERT_TRUE(T()->update->enabled());
  const float start = T()->GameTime;
  Run(1.f);
  EXPECT_NEAR(T()->GameTime, start - 1.f, 1e-3);
  EXPECT_NEAR(T()->Timebar->fillAmount, T()->GameTime / 270.f, 1e-6);
  EXPECT_FALSE(Shown(T()->objTimebarWarn));
  EXPECT_EQ(T()->Timebar->sprite, "ui_timebar_fill");
  T()->GameTime = 30.01f;
  Step(2);
  EXPECT_TRUE(Shown(T()->objTimebarWarn));
  EXPECT_EQ(T()->Timebar->sprite, "ui_timebar_fill_warn");  // the fill turns red
  T()->GameTime = 31.f;  // time given back lifts the warning
  Step(1);
  EXPECT_FALSE(Shown(T()->objTimebarWarn));
  EXPECT_EQ(T()->Timebar->sprite, "ui_timebar_fill");
}

TEST_F(LevelTimer, PauseFreezesTheBarAndResumeGoesOn) {
  Open(FullMap());
  PlaceOverFiller(kSpareMove);
  T()->Pause();
  EXPECT_EQ(State(), Timer::PAUSE);
  EXPECT_EQ(Time::timeScale, 0.f);
  EXPECT_TRUE(Shown(T()->PauseUI));
  EXPECT_TRUE(Shown(T()->NoSelect));
  const float left = T()->GameTime, fill = T()->Timebar->fillAmount;
  Run(3.f);
  EXPECT_EQ(T()->GameTime, left);
  EXPECT_EQ(T()->Timebar->fillAmount, fill);
  T()->Pause();  // ignored outside play
  T()->Resume();
  EXPECT_EQ(State(), Timer::PLAYING);
  EXPECT_EQ(Time::timeScale, 1.f);
  EXPECT_FALSE(Shown(T()->PauseUI));
  EXPECT_FALSE(Shown(T()->NoSelect));
  Run(1.f);
  EXPECT_NEAR(T()->GameTime, left - 1.f, 1e-3);
  T()->Resume();  // ignored outside a pause
  EXPECT_EQ(State(), Timer::PLAYING);
}

TEST_F(LevelTimer, BackKeyPausesAndResumes) {
  Open(FullMap());
  PlaceOverFiller(kSpareMove);
  h->PressBack();
  Step(1);
  EXPECT_EQ(State(), Timer::PAUSE);
  EXPECT_TRUE(Shown(T()->PauseUI));
  h->PressBack();
  Step(1);
  EXPECT_EQ(State(), Timer::PLAYING);
  EXPECT_FALSE(Shown(T()->PauseUI));
  EXPECT_EQ(Time::timeScale, 1.f);
}

TEST_F(LevelTimer, PKeyPausesAndResumesLikeTheBackKey) {
  Open(FullMap());
  PlaceOverFiller(kSpareMove);
  Input::QueueKey(KeyCode::Pause);
  Step(1);
  EXPECT_EQ(State(), Timer::PAUSE);
  Input::QueueKey(KeyCode::Pause);
  Step(1);
  EXPECT_EQ(State(), Timer::PLAYING);
}

TEST_F(LevelTimer, LeavingTheWindowPausesAndOnlyThePlayerResumes) {
  Open(FullMap());
  PlaceOverFiller(kSpareMove);
  const float left = T()->GameTime;
  Input::QueueFocusLost();
  Step(1);
  EXPECT_EQ(State(), Timer::PAUSE);
  EXPECT_TRUE(Shown(T()->PauseUI));
  Run(5.f);  // the window is back: nothing resumes by itself
  EXPECT_EQ(State(), Timer::PAUSE);
  EXPECT_NEAR(T()->GameTime, left, 0.05f);
  Input::QueueFocusLost();  // losing it again while paused changes nothing
  Step(1);
  EXPECT_EQ(State(), Timer::PAUSE);
  h->PressBack();
  Step(1);
  EXPECT_EQ(State(), Timer::PLAYING);
}

TEST_F(LevelTimer, LeavingTheWindowOutsidePlayPausesNothing) {
  Open(FullMap());
  PlaceOverFiller(kSpareMove);
  T()->Win();
  for (int i = 0; i < 1200 && State() != Timer::WIN; ++i) Step(1);  // the end-of-level sequence
  ASSERT_EQ(State(), Timer::WIN);
  Input::QueueFocusLost();
  Step(1);
  EXPECT_EQ(State(), Timer::WIN);
}

TEST_F(LevelTimer, TimeBonusAddsFiveHundredASecondInTwoSecondSteps) {
  Open(FullMap());
  PlaceOverFiller(kSpareMove);
  PLayerInfo::Info->Score = 40000;
  T()->GameTime = 5.5f;
  T()->Win();
  EXPECT_EQ(T()->GameTime, 5.5f);  // the countdown's gate is closed from now on
  ASSERT_TRUE(RunUntil([&] { return Shown(T()->objTxBonusTime); }, 4.f));
  EXPECT_EQ(Score(), 40000);
  // The steps run a frame's end apart; a late tick sees each of them.
  struct Watch : Component {
    std::vector<int> seen{40000};
    void LateUpdate() override {
      if (PLayerInfo::Info->Score != seen.back()) seen.push_back(PLayerInfo::Info->Score);
    }
  };
  auto* watch = GameObject::Create("Watch")->AddComponent<Watch>();
  Run(2.f);
  EXPECT_FALSE(Shown(T()->objTxBonusTime));
  EXPECT_EQ(watch->seen, (std::vector<int>{40000, 41000, 42000, 42750}));
  EXPECT_EQ(T()->GameTime, 5.5f);
  EXPECT_EQ(T()->Timebar->fillAmount, 0.f);
  Run(0.6f);
  EXPECT_EQ(EffectSpawner::effect->Score->text, "42750");
}

TEST_F(LevelTimer, AWinInTheFrameTheClockRanOutAddsNoNegativeBonus) {
  Open(FullMap());
  PlaceOverFiller(kSpareMove);
  PLayerInfo::Info->Score = 40000;
  T()->GameTime = -0.01f;  // the last tick went just past zero, the star landed in that frame
  T()->Win();
  ASSERT_TRUE(RunUntil([&] { return Shown(T()->WinUI); }, 8.f));
  EXPECT_EQ(Score(), 40000);
  EXPECT_EQ(T()->WinUI->GetComponent<WinUI>()->TimeBonus->text, "0");
}

TEST_F(LevelTimer, WinWithoutPowerJewelsShowsTheResultAfterSixAndThreeQuarterSeconds) {
  struct Case { float left; int bonusFrames; };
  for (Case c : {Case{0.f, 0}, Case{9.f, 4}}) {
    Open(FullMap());
    PlaceOverFiller(kSpareMove);
    T()->GameTime = c.left;
    T()->Win();
    EXPECT_TRUE(Shown(T()->NoSelect));
    EXPECT_EQ(State(), Timer::PLAYING);  // until the very end, so the last explosions still score
    int frames = FramesUntil([&] { return Shown(T()->WinUI); }, 600);
    // 6.75 s is 405 frames; each two seconds of bonus take about a frame more.
    EXPECT_GE(frames, 405 + c.bonusFrames - 1) << c.left;
    EXPECT_LE(frames, 405 + c.bonusFrames + 2) << c.left;
    EXPECT_EQ(State(), Timer::WIN);
    h.reset();
  }
}

TEST_F(LevelTimer, AfterAWinPauseOnlyClicksAndTheSequenceKeepsItsTime) {
  Open(FullMap());
  PlaceOverFiller(kSpareMove);
  T()->GameTime = 0.f;
  T()->Win();
  int frames = 0;
  for (float at : {1.f, 3.f, 5.f}) {  // before the caption goes, during the bonus, after it
    for (; frames < static_cast<int>(at * 60); ++frames) Step(1);
    T()->Pause();
    EXPECT_EQ(State(), Timer::PLAYING) << at;
    EXPECT_FALSE(Shown(T()->PauseUI)) << at;
    EXPECT_EQ(Time::timeScale, 1.f) << at;
    EXPECT_TRUE(Shown(T()->NoSelect)) << at;  // the board stays closed to swaps after a win
  }
  frames += FramesUntil([&] { return Shown(T()->WinUI); }, 600);
  EXPECT_GE(frames, 405 - 1);
  EXPECT_LE(frames, 405 + 2);
}

TEST_F(LevelTimer, PowerJewelsExplodeByKindAndAgainWhileNewOnesAppear) {
  Open(FullMap());
  PlaceOverFiller({"? ? ? ? ? ? ?", "? ? ? ? ? ? ?", "? ? ? ? ? 3r ?", "? ? ? ? ? ? ?", "? ? ? ? ? ? ?",
                   "? ? ? ? ? ? ?", "? ? ? ? ? ? ?", "? 2b ? ? ? ? 5", "? ? ? ? 5 5 ?"});
  Ref<JewelObj> bomb(At(1, 1)), row(At(5, 6));
  ASSERT_TRUE(bomb && row);
  ASSERT_EQ(JewelSpawner::spawn->GetListSpecialJewels().size(), 2u);
  T()->GameTime = 0.f;
  T()->Win();
  int bombAt = -1, rowAt = -1, bonusAt = -1, again = -1;
  for (int f = 1; f <= 900 && bonusAt < 0; ++f) {
    Step(1);
    if (bombAt < 0 && At(1, 1) != bomb.get()) bombAt = f;
    if (rowAt < 0 && At(5, 6) != row.get()) {
      rowAt = f;
      GameController::action->isAddPower = true;  // the refill after the row gives a new power jewel
    }
    if (rowAt > 0 && again < 0 && f > rowAt + 30 && JewelSpawner::spawn->GetListSpecialJewels().empty() == false)
      again = f;
    if (Shown(T()->objTxBonusTime)) bonusAt = f;
  }
  // Bombs go 2 s after the win, lightnings 1.5 s after the bombs.
  EXPECT_GE(bombAt, 120);
  EXPECT_LE(bombAt, 123);
  EXPECT_GE(rowAt, 210);
  EXPECT_LE(rowAt, 214);
  // Without the new jewel the bonus would start at 6 s (360 frames); it is exploded first.
  ASSERT_GT(again, 0);
  EXPECT_GT(bonusAt, 360 + 60);
  EXPECT_TRUE(JewelSpawner::spawn->GetListSpecialJewels().empty());
}

TEST_F(LevelTimer, FirstTimeOutOffersTheReviveOnce) {
  Open(FullMap());
  PlaceOverFiller(kSpareMove);
  ASSERT_TRUE(RunOutOfTime());
  EXPECT_TRUE(T()->bIsRevived);
  EXPECT_EQ(State(), Timer::PAUSE);
  EXPECT_EQ(Time::timeScale, 0.f);
  EXPECT_FALSE(Shown(T()->LoseUI));
  // No video can be had here: the revive button leaves the offer as it is.
  GameConfigAds::ClearRecorded();
  T()->ReviveMenuUI->GetComponent<MenuReviveManager>()->OnClickBtn_Revive();
  Step(3);
  EXPECT_TRUE(Shown(T()->ReviveMenuUI));
  EXPECT_TRUE(GameConfigAds::Recorded().empty());
  T()->Pause();  // no effect while the offer shows
  EXPECT_FALSE(Shown(T()->PauseUI));
}

TEST_F(LevelTimer, RevivingGivesASecondAFrameForAtMost135Frames) {
  Open(FullMap());
  PlaceOverFiller(kSpareMove);
  ASSERT_TRUE(RunOutOfTime());
  GameController::action->successRevive();
  EXPECT_FALSE(Shown(T()->ReviveMenuUI));
  EXPECT_EQ(State(), Timer::PLAYING);
  EXPECT_EQ(Time::timeScale, 1.f);
  const float first = T()->GameTime;  // the first second comes before the next tick
  EXPECT_GE(first, 1.f);
  Step(134);
  const float afterAll = T()->GameTime;
  Step(60);
  // 135 s in all, less what the running countdown took meanwhile.
  EXPECT_NEAR(afterAll, first + 134.f - 134.f / 60.f, 0.05f);
  EXPECT_NEAR(T()->GameTime, afterAll - 1.f, 1e-3);

  // A second time-out loses at once.
  T()->GameTime = 0.05f;
  ASSERT_TRUE(RunUntil([&] { return State() == Timer::LOST; }, 0.2f));
  EXPECT_FALSE(Shown(T()->ReviveMenuUI));
  Step(2);
  EXPECT_TRUE(Shown(T()->LoseUI));
}

TEST_F(LevelTimer, ReviveNeverRaisesTheTimeAboveTheFullBar) {
  Open(FullMap());
  PlaceOverFiller(kSpareMove);
  ASSERT_TRUE(RunOutOfTime());
  GameController::action->successRevive();
  T()->GameTime = 200.f;  // time added elsewhere meanwhile
  float highest = 0.f;
  for (int f = 0; f < 150; ++f) {
    Step(1);
    highest = std::max(highest, T()->GameTime);
  }
  EXPECT_EQ(highest, 270.f);
  EXPECT_LT(T()->GameTime, 270.f);  // the revive stopped there; the clock runs on
}

TEST_F(LevelTimer, DecliningTheOfferLosesWithinTwoFrames) {
  for (int way = 0; way < 2; ++way) {
    Open(FullMap());
    PlaceOverFiller(kSpareMove);
    std::vector<std::string> log;
    Log::SetListener([&log](Log::Level, std::string_view l) { log.emplace_back(l); });
    ASSERT_TRUE(RunOutOfTime());
    GameObject* panel = T()->ReviveMenuUI->transform.Find("Panel")->gameObject;
    PressUI(panel->transform.Find(way == 0 ? "No" : "Close")->gameObject);  // press and release: two frames
    EXPECT_EQ(State(), Timer::LOST) << way;
    EXPECT_TRUE(Shown(T()->LoseUI)) << way;
    EXPECT_EQ(std::count(log.begin(), log.end(), "LOSE"), 1) << way;
    Run(1.f);
    EXPECT_FALSE(Shown(T()->ReviveMenuUI));
    EXPECT_EQ(State(), Timer::LOST);
    Log::SetListener({});
    h.reset();
  }
}

TEST_F(LevelTimer, BackKeyDuringTheOfferResumesAndLoses) {
  Open(FullMap());
  PlaceOverFiller(kSpareMove);
  ASSERT_TRUE(RunOutOfTime());
  h->PressBack();
  Step(1);  // the back key resumes; the next tick finds the time used up
  Step(1);
  EXPECT_EQ(State(), Timer::LOST);
  EXPECT_FALSE(Shown(T()->ReviveMenuUI));  // the offer does not stay over the lose screen
  Step(1);
  EXPECT_TRUE(Shown(T()->LoseUI));
  EXPECT_EQ(Time::timeScale, 1.f);
  Run(1.f);
  EXPECT_EQ(State(), Timer::LOST);
}

TEST_F(LevelTimer, LossDimsThePlainJewelsOnlyAndAsksForTheLoseInterstitial) {
  Open(FullMap());
  PlaceOverFiller(std::vector<Mark>{{0, 0, "1b"}, {2, 0, "2r"}, {4, 0, "3c"}, {6, 8, "M"}, {6, 1, "5"}, {5, 0, "5"}, {4, 1, "5"}});
  T()->GameTime = 29.f;
  Step(1);
  ASSERT_TRUE(Shown(T()->objTimebarWarn));
  GameConfigAds::ClearRecorded();
  T()->Lost();
  EXPECT_EQ(State(), Timer::LOST);
  EXPECT_TRUE(Shown(T()->NoSelect));
  EXPECT_FALSE(Shown(T()->objTimebarWarn));
  EXPECT_FALSE(Shown(T()->LoseUI));  // it waits for the end of the frame
  EXPECT_EQ(GameConfigAds::Recorded(), (std::vector<std::string>{"interstitial Lose"}));
  for (int x = 0; x < kGribColumns; ++x)
    for (int y = 0; y < kGribRows; ++y) {
      JewelObj* j = At(x, y);
      ASSERT_NE(j, nullptr);
      const bool plain = j->jewel.JewelPower == 0;
      EXPECT_EQ(BodyClip(j) == "Disable", plain) << x << "," << y;
    }
  Step(1);
  EXPECT_TRUE(Shown(T()->LoseUI));
}

TEST_F(LevelTimer, LevelUpDimmingKeepsTheStarsLook) {
  Open(FullMap());
  PlaceOverFiller(std::vector<Mark>{{3, 4, "S"}, {6, 1, "5"}, {5, 0, "5"}, {4, 1, "5"}});
  ASSERT_TRUE(GameController::action->JewelStar);
  T()->DisableJewel(true);
  EXPECT_NE(BodyClip(At(3, 4)), "Disable");
  EXPECT_EQ(BodyClip(At(0, 0)), "Disable");
  T()->DisableJewel(false);
  EXPECT_EQ(BodyClip(At(3, 4)), "Disable");
}

TEST_F(LevelTimer, ClassicModeHasNoClock) {
  Open(FullMap(), 2, true);
  PlaceOverFiller(kSpareMove);
  EXPECT_FALSE(T()->update->enabled());
  const float t = T()->GameTime;
  Run(2.f);
  EXPECT_EQ(T()->GameTime, t);
}

TEST_F(LevelTimer, ClassicBarFeedsTenPointsAFrameAndKeepsWhatAPauseLeaves) {
  Open(FullMap(), 3, true);
  PlaceOverFiller(kSpareMove);
  T()->ScoreBarProcess(100);
  EXPECT_EQ(Score(), 10);  // the first step comes at once
  EXPECT_EQ(T()->ScoreStack, 90);
  EXPECT_TRUE(T()->startplus);
  EXPECT_FLOAT_EQ(T()->Timebar->fillAmount, 10.f / 15000.f);
  EXPECT_FLOAT_EQ(T()->m_pScrollBar->value, 10.f / 15000.f);
  T()->ScoreBarProcess(30);  // joins the running feed
  Step(3);
  EXPECT_EQ(Score(), 40);
  T()->Pause();
  Step(1);  // the feed stops outside play and keeps the rest
  EXPECT_FALSE(T()->startplus);
  EXPECT_EQ(Score(), 40);
  EXPECT_EQ(T()->ScoreStack, 90);
  T()->Resume();
  T()->ScoreBarProcess(10);
  Step(20);
  EXPECT_EQ(Score(), 140);
  EXPECT_EQ(T()->ScoreStack, 0);
  EXPECT_FALSE(T()->startplus);
}

TEST_F(LevelTimer, StarAppearsAtOneAndThreeQuarterSecondsAndWinsAtTwo) {
  Open(FullMap());
  PlaceOverFiller(kSpareMove);
  GameObject* effect = JewelSpawner::spawn->StarEffect.get();
  ASSERT_NE(effect, nullptr);
  ASSERT_FALSE(effect->activeSelf());
  JewelSpawner::spawn->SpawnStar({3.f, 0.f});  // already on the lowest cell of its column
  Ref<GameObject> fx(effect);
  GameObject* star = GameObject::Find("JewelStar");
  ASSERT_NE(star, nullptr);
  GameObject* body = star->transform.GetChild(0)->gameObject;
  int shownAt = -1, goneAt = -1, wonAt = -1;
  for (int f = 1; f <= 130; ++f) {
    Step(1);
    if (shownAt < 0 && body->activeSelf()) shownAt = f;
    if (goneAt < 0 && !fx) goneAt = f;
    if (wonAt < 0 && Shown(T()->objTxLevelComplete)) wonAt = f;
  }
  EXPECT_EQ(shownAt, 105);  // 1.75 s
  EXPECT_EQ(goneAt, 105);
  EXPECT_EQ(wonAt, 120);  // 2 s: the win check
}

TEST_F(LevelTimer, StarEffectHeadsForTheOriginThenFollowsTheStar) {
  Open(FullMap());
  PlaceOverFiller(kSpareMove);
  GameObject* effect = JewelSpawner::spawn->StarEffect.get();
  JewelSpawner::spawn->SpawnStar({6.f, 8.f});
  auto* mover = effect->GetComponent<StarMove>();
  ASSERT_NE(mover, nullptr);
  EXPECT_EQ(mover->X, 0.f);
  EXPECT_EQ(mover->Y, 0.f);
  Step(59);
  EXPECT_FALSE(mover->actived);
  Step(2);
  EXPECT_TRUE(mover->actived);
  Vector3 starAt = JewelSpawner::spawn->JewelGrib[6][8]->transform.position();
  EXPECT_TRUE(mover->X == starAt.x || mover->X == -1.f);
  EXPECT_TRUE(mover->Y == starAt.y || mover->Y == -1.f);
  // Never faster than 6 units a second sideways and 8 upwards.
  Vector3 before = effect->transform.localPosition;
  Step(1);
  Vector3 after = effect->transform.localPosition;
  EXPECT_LE(std::fabs(after.x - before.x), 6.f / 60.f + 1e-4);
  EXPECT_LE(std::fabs(after.y - before.y), 8.f / 60.f + 1e-4);
}

}  // namespace

namespace {

class LevelEnds : public LevelTimer {};

TEST_F(LevelEnds, WinInterstitialIsSkippedWhereTheRateMenuIsDue) {
  struct Case { int level; bool asked; };
  for (Case c : {Case{20, false}, Case{21, true}, Case{200, false}}) {
    Open(FullMap(), c.level);
    PlaceOverFiller(kSpareMove);
    GameConfigAds::ClearRecorded();
    T()->GameTime = 0.f;
    T()->Win();
    ASSERT_TRUE(RunUntil([&] { return Shown(T()->WinUI); }, 8.f));
    const auto& ads = GameConfigAds::Recorded();
    EXPECT_EQ(std::count(ads.begin(), ads.end(), "interstitial Win"), c.asked ? 1 : 0) << c.level;
    h.reset();
  }
  Open(FullMap(), 20);
  PlaceOverFiller(kSpareMove);
  GameConfigAds::ClearRecorded();
  T()->Lost();
  Step(1);
  EXPECT_EQ(GameConfigAds::Recorded().front(), "interstitial Lose");
}

TEST_F(LevelEnds, ScreenButtonsRestartGoHomeAndMoveOn) {
  Open(FullMap(), 7);
  PlaceOverFiller(kSpareMove);
  std::shared_ptr<Player> seven = PLayerInfo::MapPlayer;
  PressUI(GameObject::Find("PlayCanvas/Pause"));
  ASSERT_EQ(State(), Timer::PAUSE);
  PressUI(T()->PauseUI->transform.Find("Panel/Resume")->gameObject);
  EXPECT_EQ(State(), Timer::PLAYING);

  PLayerInfo::Info->Score = 999;
  T()->Restart();
  Step(3);
  EXPECT_EQ(PLayerInfo::MapPlayer, seven);  // the same level again, from 0
  EXPECT_EQ(PLayerInfo::Info->Score, 0);
  EXPECT_EQ(PLayerInfo::MODE, 1);

  Step(100);
  T()->NextLevel_PlayScene();
  Step(3);
  EXPECT_EQ(PLayerInfo::MapPlayer->Level(), 8);

  SceneManager::Register("MapScene", [] {});
  SceneManager::Register("HomeScene", [] {});
  Step(100);
  T()->Next();
  Step(1);
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "MapScene");
}

TEST_F(LevelEnds, LastLevelHasNoNextAndClassicRestartsFromLevelOne) {
  Open(FullMap(), 5000);
  PlaceOverFiller(kSpareMove);
  T()->NextLevel_PlayScene();
  Step(3);
  EXPECT_EQ(PLayerInfo::MapPlayer->Level(), 5000);
  h.reset();

  Open(FullMap(), 3, true);
  PlaceOverFiller(kSpareMove);
  T()->Restart();
  Step(2);
  EXPECT_EQ(PLayerInfo::MODE, 0);
  EXPECT_EQ(PLayerInfo::MapPlayer->Level(), 1);
  SceneManager::Register("HomeScene", [] {});
  Step(100);
  T()->Home();  // classic mode goes home
  Step(1);
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "HomeScene");
}

TEST_F(LevelEnds, LevelOneShowsItsHelpAndFreezesTheClockUntilClosed) {
  Open(FullMap(), 1);
  PlaceOverFiller(kSpareMove);
  EXPECT_FALSE(Shown(T()->objMenuHelp));
  ASSERT_TRUE(RunUntil([&] { return Shown(T()->objMenuHelp); }, 0.5f));
  EXPECT_EQ(Time::timeScale, 0.f);
  const float left = T()->GameTime;
  Run(2.f);
  EXPECT_EQ(T()->GameTime, left);
  PressUI(T()->objMenuHelp->transform.Find("Panel/Close")->gameObject);
  EXPECT_EQ(Time::timeScale, 1.f);
  EXPECT_TRUE(Shown(T()->objMenuHelp));  // it closes with its tween
  Run(0.45f);
  EXPECT_FALSE(Shown(T()->objMenuHelp));
  EXPECT_LT(T()->GameTime, left);
}

}  // namespace

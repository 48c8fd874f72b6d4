// Points, combo and the energy bar in a running level, and classic mode's score bar and
// level-up, through real swaps on placed boards.
#include <gtest/gtest.h>

#include "../board/BoardFixture.h"
#include "board/EffectSpawner.h"
#include "board/GameController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "play/Timer.h"
#include "play/TimerUpdate.h"
#include "platform/audio/AudioDevice.h"
#include "progress/PLayerInfo.h"
#include "services/Analytics.h"
#include "shell/SoundController.h"

namespace {

// Row 8 holds 0 0 4 over a 0 at (2, 7): swapping (2, 7) up makes a line of three 0s. The
// filler around them has no line; a spare move in the bottom right corner keeps the board
// from being reshuffled, and the refill is queued to make no line.
const std::vector<std::string> kOneLine = {"0 0 4 ? ? ? ?", "? ? 0 ? ? ? ?", "? ? ? ? ? ? ?", "? ? ? ? ? ? ?", "? ? ? ? ? ? ?",
                                           "? ? ? ? ? ? ?", "? ? ? ? ? ? ?", "? ? ? ? ? ? 5", "? ? ? ? 5 5 ?"};
// The same swap makes 0 0 0 in row 8 and 4 4 4 in row 7.
const std::vector<std::string> kTwoLines = {"0 0 4 ? ? ? ?", "4 4 0 ? ? ? ?", "? ? ? ? ? ? ?", "? ? ? ? ? ? ?", "? ? ? ? ? ? ?",
                                            "? ? ? ? ? ? ?", "? ? ? ? ? ? ?", "? ? ? ? ? ? 5", "? ? ? ? 5 5 ?"};

class ScoreCombo : public BoardFixture {
 protected:
  int Score() const { return PLayerInfo::Info->Score; }
  // Places `rows`, swaps (2, 7) with (2, 8) and lets the board settle; returns the points.
  int Match(const std::vector<std::string>& rows, std::vector<int> refill = {0, 1, 2, 0, 1, 2}) {
    Place(rows);
    const int before = Score();
    QueueRefill(refill);
    Swipe(2, 7, 0, 1);
    Run(1.3f);
    return Score() - before;
  }
  // The floating numbers now on screen.
  std::vector<std::string> Popups() const {
    std::vector<std::string> out;
    if (GameObject* layer = GameObject::Find("PlayCanvas/EffectLayer"))
      for (int i = 0; i < layer->transform.childCount(); ++i)
        if (auto* t = layer->transform.GetChild(i)->gameObject->GetComponentInChildren<Text>()) out.push_back(t->text);
    return out;
  }
};

TEST_F(ScoreCombo, MatchesWithinTwoSecondsClimbAndAQuietSpellResets) {
  Open(FullMap());
  PlaceOverFiller(kOneLine);
  EXPECT_EQ(Match(kOneLine), 30);  // first after a quiet spell: 10 a jewel
  EXPECT_EQ(Match(kOneLine), 60);  // second within the combo: 20
  EXPECT_EQ(Match(kOneLine), 90);  // third: 30
  Run(2.1f);                       // more than 2 s without a destroyed jewel
  EXPECT_EQ(Match(kOneLine), 30);
  EXPECT_EQ(EffectSpawner::effect->Score->text, std::to_string(Score()));
}

TEST_F(ScoreCombo, TheBreakChimeOfEachMatchClimbsWithTheCombo) {
  if (!SoundController::Sound) GameObject::Create("SoundController")->AddComponent<SoundController>();
  Open(FullMap());
  PlaceOverFiller(kOneLine);
  auto chimes = [] {
    std::vector<std::string> out;
    for (const std::string& call : AudioDevice::RecordedCalls())
      if (call.rfind("oneshot jewel_break", 0) == 0) out.push_back(call.substr(8, call.find(' ', 8) - 8));
    AudioDevice::ClearRecordedCalls();
    return out;
  };
  AudioDevice::ClearRecordedCalls();
  // The chime reads the combo count as the break starts, a step behind the score: it climbs
  // from the fourth match of a combo on.
  for (const char* want : {"jewel_break", "jewel_break", "jewel_break", "jewel_break_1", "jewel_break_2"}) {
    Match(kOneLine);
    EXPECT_EQ(chimes(), std::vector<std::string>{want});
  }
}

TEST_F(ScoreCombo, TwoLinesOfOneSwapBothScoreTen) {
  Open(FullMap());
  PlaceOverFiller(kTwoLines);
  Place(kTwoLines);
  const int before = Score();
  QueueRefill({0, 1, 2, 0, 1, 2});
  Swipe(2, 7, 0, 1);
  ASSERT_TRUE(RunUntil([] { return PLayerInfo::Info->Score > 0; }, 1.f));
  Step(1);
  std::vector<std::string> popups = Popups();
  EXPECT_EQ(popups.size(), 6u);
  for (const std::string& p : popups) EXPECT_EQ(p, "10");
  Run(1.2f);
  EXPECT_EQ(Score() - before, 60);
}

TEST_F(ScoreCombo, EnergyBarFiresTheRandomClearAtTwentyOneAndBonusPowerAtThirtyTwo) {
  Open(With(FullMap(), 3, 0, 14));  // a lock for the random clear to strike
  EffectSpawner* fx = EffectSpawner::effect;
  Image* bar = fx->Energy.get();
  const Vector3 at{0.f, 0.f, 0.f};
  fx->ScoreInc(at);  // one jewel fills 1/21 of the bar, a tenth of that each frame
  EXPECT_NEAR(bar->fillAmount, 1.f / 210.f, 1e-6);
  Step(4);
  EXPECT_NEAR(bar->fillAmount, 5.f / 210.f, 1e-6);
  Step(5);
  EXPECT_NEAR(bar->fillAmount, 1.f / 21.f, 1e-6);
  Step(5);
  EXPECT_NEAR(bar->fillAmount, 1.f / 21.f, 1e-6);
  for (int i = 2; i <= 20; ++i) fx->ScoreInc(at);
  EXPECT_EQ(fx->ThunderCount, 20);
  EXPECT_EQ(GameObject::Find("Effects/Shot(Clone)"), nullptr);
  Step(200);
  EXPECT_NEAR(bar->fillAmount, 20.f / 21.f, 1e-5);

  fx->ScoreInc(at);  // the 21st
  EXPECT_EQ(fx->ThunderCount, 0);
  EXPECT_EQ(bar->fillAmount, 0.f);
  EXPECT_EQ(fx->EnergyStack, 0.f);
  EXPECT_NE(GameObject::Find("Effects/Shot(Clone)"), nullptr);  // the thunder's shots from the bar
  Step(3);
  EXPECT_EQ(bar->fillAmount, 0.f);

  EXPECT_FALSE(GameController::action->isAddPower);
  for (int i = 22; i <= 31; ++i) fx->ScoreInc(at);
  EXPECT_FALSE(GameController::action->isAddPower);
  fx->ScoreInc(at);  // the 32nd
  EXPECT_TRUE(GameController::action->isAddPower);
  EXPECT_EQ(fx->PowerCount, 0);
  EXPECT_EQ(fx->ThunderCount, 11);
}

TEST_F(ScoreCombo, AfterPlayingJewelsGiveNoPointsButEnergyAndMiniStars) {
  Open(FullMap());
  EffectSpawner* fx = EffectSpawner::effect;
  PLayerInfo::Info->Score = 1200;
  fx->ScoreInc({1.f, 1.f, 0.f});
  EXPECT_EQ(Score(), 1210);
  for (int state : {Timer::PAUSE, Timer::WIN, Timer::LOST}) {
    GameController::action->GameState = state;
    const int thunder = fx->ThunderCount;
    fx->ScoreInc({1.f, 1.f, 0.f});
    EXPECT_EQ(Score(), 1210) << state;
    EXPECT_EQ(fx->ThunderCount, thunder + 1) << state;
    EXPECT_NE(GameObject::Find("ScreenEffects/MiniStar(Clone)"), nullptr) << state;
  }
}

TEST_F(ScoreCombo, ClassicBarFillsToTheTargetAndTheNextMatchLevelsUp) {
  Open(FullMap(), 3, true);
  Analytics::ClearRecorded();
  PlaceOverFiller(kOneLine);
  PLayerInfo::Info->Score = 14970;
  EXPECT_EQ(Match(kOneLine), 30);  // fed through the bar, ten points a frame, up to 3 × 5000
  EXPECT_EQ(Score(), 15000);
  EXPECT_NEAR(Timer::timer->Timebar->fillAmount, 14990.f / 15000.f, 1e-6);
  EXPECT_EQ(GameController::action->GameState, Timer::PLAYING);

  Place(kOneLine);
  QueueRefill({0, 1, 2, 0, 1, 2});
  Swipe(2, 7, 0, 1);
  ASSERT_TRUE(RunUntil([] { return GameController::action->GameState == Timer::WIN; }, 1.f));
  EXPECT_EQ(Score(), 15000);  // the jewel that levels up adds nothing
  EXPECT_TRUE(Timer::timer->NoSelect->activeSelf());
  bool logged = false;
  for (const std::string& e : Analytics::Recorded())
    logged |= e.find("AND_LevelComplete_WIN") != std::string::npos && e.find("Win_level_3 ") != std::string::npos;
  EXPECT_TRUE(logged);
  ASSERT_TRUE(RunUntil([] { return PLayerInfo::MapPlayer->Level() == 4; }, 1.1f));
  Step(2);
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "PlayScene");
  EXPECT_EQ(PLayerInfo::MODE, 0);
  EXPECT_EQ(PLayerInfo::Info->Score, 0);
  EXPECT_FALSE(Timer::timer->update->enabled());  // no clock in classic mode
}

}  // namespace

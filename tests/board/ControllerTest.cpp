// The level start, the back key, the bonus power and the random clear of layered cells.
#include "BoardFixture.h"
#include "board/BoardScript.h"
#include "board/CellObj.h"
#include "board/GameController.h"
#include "board/GribManager.h"
#include "board/JewelSpawner.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/render/Camera.h"
#include "play/Timer.h"
#include "play/TimerUpdate.h"
#include "scenes/PlayScene.h"

using ControllerTest = BoardFixture;

// Uses Start, because Open would run past the moments checked here: cells alone at 0.5 s, all 63
// jewels (7 x 9) at 1.1 s, touches from about 1.5 s.
TEST_F(ControllerTest, TheBoardTakesTouchesOnlyOnceTheLevelHasStartedAfterOneAndAHalfSeconds) {
  Start(FullMap());
  GameController* gc = GameController::action;
  Run(0.5f);
  EXPECT_EQ(CountCells(), 63) << "cells come first";
  EXPECT_EQ(CountJewels(), 0);
  Run(0.6f);  // 1.1 s: the jewels are in
  EXPECT_EQ(CountJewels(), 63);
  EXPECT_TRUE(gc->NoSelect->activeSelf());
  Tap(3, 4);
  EXPECT_FALSE(gc->Pointer) << "the blocker hides the jewels";
  EXPECT_FALSE(Timer::timer->update->enabled()) << "the clock waits for the start";
  // From 1.1 s this waits until 1.6 s at the latest; the next check then pins the start to 1.5 s,
  // give or take 0.05.
  ASSERT_TRUE(RunUntil([&] { return !gc->NoSelect->activeSelf(); }, 0.5f));
  EXPECT_NEAR(Time::time, 1.5, 0.05);
  EXPECT_TRUE(Timer::timer->update->enabled());
  Tap(3, 4);
  EXPECT_EQ(gc->Pointer.get(), At(3, 4)->gameObject);
  EXPECT_TRUE(gc->Selector->activeSelf());
}

// The key swaps states 0 and 1 and leaves 2 and 3 alone. The clock must agree: time scale 0 after
// a change to 1, and 1 in the other cases.
TEST_F(ControllerTest, TheBackKeyPausesAndResumesAndDoesNothingOnceTheLevelIsOver) {
  struct Case {
    int before, after;
  };
  for (Case c : {Case{0, 1}, Case{1, 0}, Case{2, 2}, Case{3, 3}}) {
    Open(FullMap());
    GameController* gc = GameController::action;
    // The resume case needs a clock that has really been stopped; setting GameState alone would
    // leave the time scale at 1 and prove nothing about resuming.
    if (c.before == 1) Timer::timer->Pause();
    gc->GameState = c.before;
    h->PressBack();
    Step(1);
    EXPECT_EQ(gc->GameState, c.after) << c.before;
    EXPECT_EQ(Time::timeScale, c.after == 1 ? 0.f : 1.f) << c.before;
    // The time scale is static and the first case leaves it at 0, which would hold up the start of
    // the next board.
    Time::timeScale = 1.f;
  }
}

TEST_F(ControllerTest, TheBonusPowerGoesToTheFirstDrawnPlainJewelOnAFreeCell) {
  struct Case {
    const char* what;
    std::vector<int> draws;  // x, y of each attempt, then the power
    std::pair<int, int> target;
    int power;
  };
  // (1,1) holds a magic jewel, (2,2) a bomb, (3,3) stands on ice, (4,4) has nothing to refuse.
  std::vector<int> missEveryTime;
  // 62 pairs make 124 draws, all aimed at the magic jewel on (1,1). No power follows them, as none
  // is expected to be given.
  for (int i = 0; i < 62; ++i) missEveryTime.insert(missEveryTime.end(), {1, 1});
  const std::vector<Case> cases = {
      {"first draw", {4, 4, 2}, {4, 4}, GameController::ROW_LIGHTING},
      {"past a magic jewel, a bomb and ice", {1, 1, 2, 2, 3, 3, 4, 4, 3}, {4, 4}, GameController::COLLUMN_LIGHTING},
      {"62 misses", missEveryTime, {4, 4}, 0},
  };
  for (const Case& c : cases) {
    Open(With(FullMap(), 3, 3, 15));
    PlaceOverFiller({{1, 1, "M"}, {2, 2, "0b"}});
    // Anything still queued would shift the x, y pairs, so the case's draws must be the first in
    // line.
    Random::ClearQueues();
    Random::QueueInts(c.draws);
    GameController::action->AddBonusPower();
    // An empty queue shows that the attempts were really made: 3 draws in the first case, 9 in the
    // second (four pairs and the power) and 124 in the last.
    EXPECT_EQ(Random::QueuedInts(), 0u) << c.what;
    EXPECT_EQ(At(c.target.first, c.target.second)->jewel.JewelPower, c.power) << c.what;
    // A refused jewel must stay as it was: the bomb is still a bomb and the one on ice still has
    // no power.
    EXPECT_EQ(At(2, 2)->jewel.JewelPower, GameController::BOOM) << c.what;
    EXPECT_EQ(At(3, 3)->jewel.JewelPower, 0) << c.what;
  }
}

// Two layered cells, code 3 on (1,1) and 2 on (5,6), give CellNotEmpty = 2. Breaking the jewel on
// (5,6) takes its cell from 2 to 1, which no longer counts, so one is left; the jewel on (1,1)
// must survive.
TEST_F(ControllerTest, WithoutEffectsLeftTheRandomClearBreaksAJewelOnALayeredCell) {
  Open(With(With(FullMap(), 1, 1, 3), 5, 6, 2));
  GameController* gc = GameController::action;
  ASSERT_EQ(gc->CellNotEmpty, 2);
  Random::QueueInts({1});  // the second of the layered cells in row order: (5,6)
  gc->DestroyRandom();
  EXPECT_EQ(At(5, 6), nullptr);
  EXPECT_NE(At(1, 1), nullptr);
  EXPECT_EQ(GribManager::cell->GribCellObj[5][6]->cell.CellType, 1);
  EXPECT_EQ(gc->CellNotEmpty, 1);
}

TEST_F(ControllerTest, TheWholeBoardStaysInViewOnAnyScreenShape) {
  struct Case {
    int width, height;
    bool wider;  // the view must widen beyond the usual height
  };
  // 540 x 960 has a width of 0.56 of its height and fits as it is; 540 x 1170 (0.46) and 480 x
  // 1200 (0.40) are narrower and need a larger view, while the landscape screen has width to
  // spare.
  for (Case c : {Case{540, 960, false}, Case{540, 1170, true}, Case{480, 1200, true}, Case{960, 540, false}}) {
    Open(FullMap());
    h->SetScreenSize(c.width, c.height);
    Step(1);
    Camera* cam = Camera::main;
    ASSERT_NE(cam, nullptr);
    // The small margin keeps a rounding difference from counting as a widened view.
    EXPECT_EQ(cam->orthographicSize > kPlayCameraSize + 1e-3f, c.wider) << c.width << "x" << c.height;
    // The outer edge pieces stand three quarters of a cell beyond the outer cell centres.
    const float ppu = cam->pixelsPerUnit();
    // One cell is one world unit, so pixelsPerUnit is the width of a cell in pixels. Columns 0 and
    // 6 are the outermost; any row would do, as only x is used.
    const float left = BoardScript::CellScreenPoint(0, 4).x - 0.75f * ppu;
    const float right = BoardScript::CellScreenPoint(6, 4).x + 0.75f * ppu;
    EXPECT_GE(left, 0.f) << c.width << "x" << c.height;
    EXPECT_LE(right, static_cast<float>(c.width)) << c.width << "x" << c.height;
    // Touches still land on the jewel under them.
    Tap(0, 4);
    EXPECT_EQ(GameController::action->Pointer.get(), At(0, 4)->gameObject) << c.width << "x" << c.height;
  }
}

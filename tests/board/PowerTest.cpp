// What breaking power jewels does, the time bonus, and the star from its placing to the win.
#include "BoardFixture.h"
#include "board/CellObj.h"
#include "board/GameController.h"
#include "board/GribManager.h"
#include "board/JewelSpawner.h"
#include "platform/engine/Random.h"
#include "play/Timer.h"
#include "play/TimerUpdate.h"

using PowerTest = BoardFixture;

TEST_F(PowerTest, ABombBreaksTheJewelsAroundItThatLieOnTheBoardButNeverTheStar) {
  struct Case {
    const char* what;
    BoardFixture::MapRows map;
    std::vector<Mark> marks;
    Pos bomb;
    std::vector<Pos> broken;
  };
  const std::vector<Case> cases = {
      {"corner", FullMap(), {{0, 0, "0b"}}, {0, 0}, {{1, 0}, {0, 1}, {1, 1}}},
      // The iced jewel goes too: effects do not shield from a bomb.
      {"middle, star and ice beside it",
       With(FullMap(), 2, 5, 15),
       {{3, 4, "0b"}, {4, 4, "S"}},
       {3, 4},
       {{2, 3}, {3, 3}, {4, 3}, {2, 4}, {2, 5}, {3, 5}, {4, 5}}},
  };
  for (const Case& c : cases) {
    Open(c.map);
    PlaceOverFiller(c.marks);
    Random::QueueFloats(std::vector<float>(20, 0.f));
    At(c.bomb.first, c.bomb.second)->Destroy();
    Run(0.25f);  // past the bomb's power step, before the drop
    for (int x = 0; x < kGribColumns; ++x)
      for (int y = 0; y < kGribRows; ++y) {
        bool gone = std::find(c.broken.begin(), c.broken.end(), Pos{x, y}) != c.broken.end() || Pos{x, y} == c.bomb;
        EXPECT_EQ(At(x, y) == nullptr, gone) << c.what << " at " << x << "," << y;
      }
  }
}

TEST_F(PowerTest, ARowLightningFreesIcedJewelsWhichCheckThemselvesBeforeTheRowBreaks) {
  struct Case {
    const char* what;
    std::vector<Mark> marks;
    std::vector<int> standing;  // columns of row 4 that still hold a jewel after the power
  };
  const std::vector<Case> cases = {
      {"freed jewels without partners stay", {{3, 4, "0r"}}, {1, 5}},
      // (1,4) lines up with (0,4) and (2,4) the moment its ice goes, while they still stand.
      {"a freed jewel with partners matches first", {{3, 4, "0r"}, {0, 4, "0"}, {1, 4, "0"}, {2, 4, "0"}}, {5}},
  };
  for (const Case& c : cases) {
    Open(With(With(FullMap(), 1, 4, 15), 5, 4, 15));
    PlaceOverFiller(c.marks);
    Ref<JewelObj> freedRight(At(5, 4));
    At(3, 4)->Destroy();
    Run(0.3f);
    std::vector<int> standing;
    for (int x = 0; x < kGribColumns; ++x)
      if (At(x, 4)) standing.push_back(x);
    EXPECT_EQ(standing, c.standing) << c.what;
    EXPECT_EQ(At(5, 4), freedRight.get()) << c.what;
    for (int x : {1, 5}) {
      CellObj* cell = GribManager::cell->GribCellObj[x][4].get();
      EXPECT_EQ(cell->cell.CellEffect, 0) << c.what;
      EXPECT_FALSE(cell->transform->GetChild(0)->gameObject->activeSelf()) << "ice sprite hidden, " << c.what;
    }
    // The rows above and below are untouched.
    for (int x = 0; x < kGribColumns; ++x) {
      EXPECT_NE(At(x, 3), nullptr) << c.what;
      EXPECT_NE(At(x, 5), nullptr) << c.what;
    }
  }
}

TEST_F(PowerTest, AColumnLightningClearsItsColumnButNotItself) {
  Open(FullMap());
  PlaceOverFiller({{2, 4, "0c"}});
  At(2, 4)->Destroy();
  Run(0.3f);
  for (int y = 0; y < kGribRows; ++y) EXPECT_EQ(At(2, y), nullptr) << y;
  for (int y = 0; y < kGribRows; ++y) EXPECT_NE(At(1, y), nullptr) << y;
}

TEST_F(PowerTest, ATimeJewelAddsTwentyTwoSecondsOverTwentyTwoFramesUpTo270) {
  struct Case {
    float before, after;
  };
  for (Case c : {Case{200.f, 222.f}, Case{260.f, 270.f}}) {
    Open(FullMap());
    PlaceOverFiller({{3, 4, "1t"}});
    TimerUpdate::Instance->bIsAllowUpdateTick = false;  // hold the countdown still
    Timer::timer->GameTime = c.before;
    At(3, 4)->Destroy();
    Run(0.2f + 0.8f);
    EXPECT_LT(Timer::timer->GameTime, c.before + 2.f) << "the clock flies for 0.8 s first";
    Run(0.5f);
    EXPECT_FLOAT_EQ(Timer::timer->GameTime, c.after) << c.before;
  }
}

TEST_F(PowerTest, TheStarIsPlacedInTheTopRowThatHasCells) {
  // Row 8 has cells in columns 2..4 only.
  BoardFixture::MapRows map = FullMap();
  map[0] = "0 0 1 1 1 0 0";
  for (int pick : {0, 1, 2}) {
    Open(map);
    GameController* gc = GameController::action;
    gc->isShowStar = true;
    Random::QueueInts({pick});
    gc->dropjewel();
    Run(0.45f);
    ASSERT_TRUE(gc->JewelStar) << pick;
    EXPECT_EQ(gc->JewelStar->X(), 2 + pick);
    EXPECT_EQ(gc->JewelStar->Y(), 8);
    EXPECT_EQ(At(2 + pick, 8), gc->JewelStar.get());
    EXPECT_FALSE(gc->isShowStar);
    EXPECT_TRUE(gc->isStar);
    // Hidden until the arrival effect reaches it.
    EXPECT_FALSE(gc->JewelStar->transform->GetChild(0)->gameObject->activeSelf());
    Run(1.8f);  // revealed 1.75 s after its placing
    EXPECT_TRUE(gc->JewelStar->transform->GetChild(0)->gameObject->activeSelf());
  }
}

TEST_F(PowerTest, TheStarWinsAtTheLowestCellOfItsColumnHolesBelowIncluded) {
  // Column 3 has holes at rows 0 and 1, so its lowest cell is row 2.
  BoardFixture::MapRows map = With(With(FullMap(), 3, 0, 0), 3, 1, 0);
  Open(map);
  PlaceOverFiller({{3, 8, "S"}});
  GameController* gc = GameController::action;
  Ref<JewelObj> star(gc->JewelStar);
  Run(2.1f);  // the check 2 s after placing finds it at the top
  ASSERT_TRUE(star);
  EXPECT_TRUE(TimerUpdate::Instance->bIsAllowUpdateTick);
  QueueRefill({1, 2, 1, 2, 1, 2});
  for (int y = 2; y <= 7; ++y) At(3, y)->Destroy();
  gc->dropjewel();
  ASSERT_TRUE(RunUntil([&] { return !gc->JewelStar; }, 3.f)) << "no win";
  EXPECT_EQ(At(3, 2), nullptr) << "the star leaves at once, with no break";
  EXPECT_FALSE(TimerUpdate::Instance->bIsAllowUpdateTick) << "the level timer took the win";
  EXPECT_TRUE(gc->isStar);
  Step(1);
  EXPECT_FALSE(star);
}

TEST_F(PowerTest, AStarPlacedOnTheLowestCellOfItsColumnWinsTwoSecondsLater) {
  // Column 3 has one cell, at the top.
  BoardFixture::MapRows map = FullMap();
  for (int y = 0; y < 8; ++y) map = With(map, 3, y, 0);
  Open(map);
  GameController* gc = GameController::action;
  PlaceOverFiller({{3, 8, "S"}});
  Run(1.9f);
  EXPECT_TRUE(gc->JewelStar);
  Run(0.2f);
  EXPECT_FALSE(gc->JewelStar);
  EXPECT_FALSE(TimerUpdate::Instance->bIsAllowUpdateTick);
}

TEST_F(PowerTest, AStarReachingTheBottomAfterTheLevelWasLostWinsNothing) {
  BoardFixture::MapRows map = FullMap();
  for (int y = 0; y < 8; ++y) map = With(map, 3, y, 0);
  Open(map);
  GameController* gc = GameController::action;
  PlaceOverFiller({{3, 8, "S"}});
  Run(1.f);
  Timer::timer->Lost();
  ASSERT_EQ(gc->GameState, Timer::LOST);
  Run(1.2f);  // past the star's own check 2 s after it was placed
  EXPECT_TRUE(gc->JewelStar) << "the star stays: a lost level is not won afterwards";
  EXPECT_EQ(gc->GameState, Timer::LOST);
  EXPECT_FALSE(Shown(Timer::timer->objTxLevelComplete.get()));
}

TEST_F(PowerTest, WithTheStarOnTheBoardARandomClearBreaksAJewelBelowIt) {
  Open(With(FullMap(), 6, 6, 15));
  PlaceOverFiller({{3, 5, "S"}});
  GameController* gc = GameController::action;
  Random::QueueInts({2});  // of the five jewels below the star, the one in row 2
  gc->DestroyRandom();
  EXPECT_EQ(At(3, 2), nullptr);
  for (int y : {0, 1, 3, 4, 6, 7, 8}) EXPECT_NE(At(3, y), nullptr) << y;
  EXPECT_EQ(GribManager::cell->GribCellObj[6][6]->cell.CellEffect, 5) << "effects are left alone while the star is out";
}

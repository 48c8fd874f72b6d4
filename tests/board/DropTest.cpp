// The drop and refill cycle: where jewels fall, where new ones come from, when it all runs.
#include "BoardFixture.h"
#include "board/BoardScript.h"
#include "board/CellObj.h"
#include "board/EffectSpawner.h"
#include "board/GameController.h"
#include "board/GribManager.h"
#include "board/JewelSpawner.h"
#include "board/SpawnController.h"
#include "platform/engine/Random.h"
#include "platform/render/HitArea.h"

using DropTest = BoardFixture;

TEST_F(DropTest, JewelsFallToTheLowestEmptySlotAboveALockAndThroughHoles) {
  struct Case {
    const char* what;
    BoardFixture::MapRows map;
    std::vector<Mark> marks;  // column 2
    int fromY, toY;
    std::vector<int> emptyAfter;  // rows of column 2 still empty after the drop
  };
  const MapRows lockAt1 = With(FullMap(), 2, 1, 14);
  const std::vector<Case> cases = {
      // The locked jewel at row 1 never falls, even with row 0 empty below it.
      {"lock below", lockAt1, {{2, 0, "."}, {2, 2, "."}}, 3, 2, {0}},
      {"only a hole between it and a lock", With(lockAt1, 2, 2, 0), {{2, 0, "."}}, 3, 3, {0}},
      {"through a hole", With(FullMap(), 2, 3, 0), {{2, 1, "."}, {2, 2, "."}}, 4, 1, {}},
  };
  for (const Case& c : cases) {
    Open(c.map);
    PlaceOverFiller(c.marks);
    Ref<JewelObj> falling(At(2, c.fromY));
    QueueRefill({5, 3, 5, 3});
    GameController::action->dropjewel();
    ASSERT_TRUE(RunUntil([&] { return !GameController::action->drop->enabled(); }, 1.f)) << c.what;
    Step(1);
    EXPECT_EQ(falling->Y(), c.toY) << c.what;
    EXPECT_EQ(At(2, c.toY), falling.get()) << c.what;
    for (int y : c.emptyAfter) EXPECT_EQ(At(2, y), nullptr) << c.what << " row " << y;
    Run(0.5f);
    EXPECT_FLOAT_EQ(falling->transform->localPosition.y, static_cast<float>(c.toY)) << "landed, " << c.what;
  }
}

TEST_F(DropTest, NewJewelsOfAColumnStartAtHeightsTenAndElevenInTheOrderOfTheirSlots) {
  Open(FullMap());
  PlaceOverFiller(std::vector<Mark>{});
  QueueRefill({1, 2});
  At(3, 0)->Destroy();
  At(3, 1)->Destroy();
  GameController::action->dropjewel();
  ASSERT_TRUE(RunUntil([&] { return At(3, 7) != nullptr && At(3, 7)->transform->localPosition.y > 8.f; }, 1.f));
  JewelObj* lower = At(3, 7);
  JewelObj* upper = At(3, 8);
  ASSERT_NE(upper, nullptr);
  // Each has made its first step of the fall already (10 units a second, 1/60 s).
  EXPECT_NEAR(lower->transform->localPosition.y, 10.f - 10.f / 60.f, 1e-3f);
  EXPECT_NEAR(upper->transform->localPosition.y, 11.f - 10.f / 60.f, 1e-3f);
  EXPECT_EQ(lower->jewel.JewelType, 1);
  EXPECT_EQ(upper->jewel.JewelType, 2);
  Run(0.6f);
  EXPECT_FLOAT_EQ(lower->transform->localPosition.y, 7.f);
  EXPECT_FLOAT_EQ(upper->transform->localPosition.y, 8.f);
}

TEST_F(DropTest, TheDropComesPointSixTwoSecondsAfterABottomRowMatch) {
  Open(FullMap());
  PlaceOverFiller({{0, 0, "0"}, {1, 0, "0"}, {3, 0, "0"}});
  Ref<JewelObj> above[3] = {At(0, 1), At(1, 1), At(2, 1)};
  QueueRefill({1, 2, 1});
  Swipe(3, 0, -1, 0);
  int frames = 0;
  while (At(0, 0) == nullptr && frames < 120) {
    Step(1);
    ++frames;
  }
  // 0.2 s to the breaking jewels' power step plus 0.42 s, on 1/60 s frames.
  EXPECT_GE(frames, 37);
  EXPECT_LE(frames, 39);
  for (int x = 0; x < 3; ++x) {
    EXPECT_EQ(At(x, 0), above[x].get()) << x;
    EXPECT_NE(At(x, 8), nullptr) << "a new jewel for the top of column " << x;
    EXPECT_NEAR(At(x, 8)->transform->localPosition.y, 10.f - 10.f / 60.f, 1e-3f) << x;
  }
  // One row at 10 units a second: 0.1 s.
  Step(4);
  EXPECT_GT(above[0]->transform->localPosition.y, 0.f);
  Step(2);
  EXPECT_FLOAT_EQ(above[0]->transform->localPosition.y, 0.f);
  EXPECT_TRUE(above[0]->isMove) << "still settling for 0.2 s after landing";
  Run(0.25f);
  EXPECT_FALSE(above[0]->isMove);
}

TEST_F(DropTest, ALandingJewelMatchesAndItsWaveRefillsPointSixTwoSecondsAfterTheLanding) {
  Open(FullMap());
  // The swap breaks three 0s in row 0; the 4 at (2,1) then lands between two 4s.
  PlaceOverFiller({{0, 0, "0"}, {1, 0, "0"}, {2, 0, "4"}, {3, 0, "0"}, {4, 0, "4"}, {2, 1, "4"}, {1, 1, "2"}});
  QueueRefill({1, 2, 3, 1, 3, 4});
  Swipe(3, 0, -1, 0);
  ASSERT_TRUE(RunUntil([&] { return At(0, 0) != nullptr; }, 1.f)) << "first drop";
  Ref<JewelObj> lander(At(2, 0));
  ASSERT_TRUE(RunUntil([&] { return At(3, 0) == nullptr; }, 0.5f)) << "the landing jewel's match";
  EXPECT_EQ(At(2, 0), nullptr);
  EXPECT_EQ(At(4, 0), nullptr);
  EXPECT_TRUE(lander->Checked);
  // The first match was forgotten by the quiet combo; the chained one counts.
  EXPECT_EQ(EffectSpawner::effect->ComboCount, 1);
  int frames = 0;
  while (At(3, 0) == nullptr && frames < 120) {
    Step(1);
    ++frames;
  }
  EXPECT_GE(frames, 37);
  EXPECT_LE(frames, 39);
}

TEST_F(DropTest, ALockAtRowFourKeepsTheCellsBelowItEmptyUntilItIsRemoved) {
  Open(With(FullMap(), 2, 4, 14));
  // The fill starts the column at its lock: rows 0..3 empty, the locked cell filled.
  for (int y = 0; y < 4; ++y) EXPECT_EQ(At(2, y), nullptr) << y;
  for (int y = 4; y < kGribRows; ++y) EXPECT_NE(At(2, y), nullptr) << y;
  // A colour clear takes the locked jewel and leaves the lock: nothing enters rows 0..4.
  PlaceOverFiller({{2, 0, "."}, {2, 1, "."}, {2, 2, "."}, {2, 3, "."}, {2, 4, "0"}});
  GameController* gc = GameController::action;
  gc->StartCoroutine(gc->DestroyType(0, Vector3(0.f, 0.f, 0.f)));
  Run(1.2f);
  EXPECT_EQ(GribManager::cell->GribCellObj[2][4]->cell.CellEffect, 4);
  for (int y = 0; y < 5; ++y) EXPECT_EQ(At(2, y), nullptr) << y;
  for (int y = 5; y < kGribRows; ++y) EXPECT_NE(At(2, y), nullptr) << y;
  // A neighbour's break takes the lock; the next refill fills the column from row 0.
  At(1, 4)->Destroy();
  gc->dropjewel();
  EXPECT_EQ(GribManager::cell->GribCellObj[2][4]->cell.CellEffect, 0);
  // New jewels may match on landing; in the end every cell of the column holds one.
  auto full = [&] {
    for (int y = 0; y < kGribRows; ++y)
      if (!At(2, y)) return false;
    return true;
  };
  EXPECT_TRUE(RunUntil(full, 4.f));
  EXPECT_NE(At(2, 0), nullptr);
}

TEST_F(DropTest, AboutOneRefillJewelInAHundredIsATimeJewelInLevelModeAndNoneInClassic) {
  struct Case {
    bool classic;
    float draw;
    bool time;
  };
  for (Case c : {Case{false, 0.995f, true}, Case{false, 0.99f, false}, Case{true, 0.995f, false}}) {
    Open(FullMap(), 2, c.classic);
    PlaceOverFiller(std::vector<Mark>{});
    At(3, 0)->Destroy();
    Random::QueueInts({1});
    Random::QueueFloats({c.draw});
    GameController::action->dropjewel();
    Run(0.7f);
    EXPECT_EQ(At(3, 8)->jewel.JewelPower == GameController::TIME, c.time) << c.classic << " " << c.draw;
    EXPECT_EQ(Random::QueuedFloats(), c.classic ? 1u : 0u) << "classic mode draws nothing for it";
  }
}

TEST_F(DropTest, NothingIsRefilledWhileTheGameIsNotPlaying) {
  Open(FullMap());
  PlaceOverFiller(std::vector<Mark>{});
  At(3, 0)->Destroy();
  GameController::action->GameState = GameController::PAUSE;
  GameController::action->dropjewel();
  Run(0.8f);
  EXPECT_EQ(At(3, 8), nullptr);
  EXPECT_NE(At(3, 0), nullptr) << "the drop itself still runs";
}

TEST_F(DropTest, AJewelGivenALowerSlotWhileFallingStaysUntouchableUntilItLandsThere) {
  Open(FullMap());
  // Column 3: rows 3..5 empty, so the jewels of rows 6..8 fall three rows.
  PlaceOverFiller({{3, 3, "."}, {3, 4, "."}, {3, 5, "."}});
  Ref<JewelObj> top(At(3, 8));
  GameController::action->drop->Drop();
  ASSERT_EQ(top->Y(), 5);
  Step(6);
  // Mid-fall the jewels below go, and the next drop sends the falling ones three rows lower.
  std::vector<std::string> rows(9, "? ? ? ? ? ? ?");
  for (int y = 0; y < 3; ++y) rows[8 - y] = "? ? ? . ? ? ?";
  Place(rows);
  GameController::action->drop->Drop();
  ASSERT_EQ(top->Y(), 2);
  HitArea* hit = top->Collider();
  for (int f = 0; f < 90; ++f) {
    Step(1);
    const float y = top->transform->localPosition.y;
    if (y - 2.f > 0.1f) {
      EXPECT_FALSE(hit->enabled()) << "touchable in mid-air at y " << y << ", frame " << f;
      EXPECT_TRUE(top->isMove) << "reported settled in mid-air at y " << y << ", frame " << f;
      EXPECT_NE(BodyClip(top.get()), "bounce") << "landed in mid-air at y " << y << ", frame " << f;
    }
  }
  EXPECT_FLOAT_EQ(top->transform->localPosition.y, 2.f);
  EXPECT_TRUE(hit->enabled());
  EXPECT_FALSE(top->isMove);
}

TEST_F(DropTest, AJewelBrokenWhileFallingMakesNoMatchWhereItLands) {
  Open(FullMap());
  std::vector<Mark> marks = {{3, 8, "0"}, {1, 0, "0"}, {2, 0, "0"}};
  for (int y = 0; y < 8; ++y) marks.push_back({3, y, "."});
  PlaceOverFiller(marks);
  Ref<JewelObj> falling(At(3, 8));
  Ref<JewelObj> left1(At(1, 0)), left2(At(2, 0));
  GameController::action->drop->Drop();
  ASSERT_EQ(falling->Y(), 0);
  Step(36);
  // Broken two rows above the bottom: it lands a few frames before its object goes.
  falling->Destroy();
  ASSERT_TRUE(RunUntil([&] { return !falling; }, 0.5f));
  EXPECT_EQ(At(1, 0), left1.get()) << "a leaving jewel's landing matched the jewels beside it";
  EXPECT_EQ(At(2, 0), left2.get());
}

// The spawner's colour draw, the initial fill, the reshuffle, the settled-board outcome, and
// the level skip when no playable board can be made.
#include "BoardFixture.h"
#include "board/BoardScript.h"
#include "board/GameController.h"
#include "board/GribManager.h"
#include "board/JewelSpawner.h"
#include "board/Supporter.h"
#include "platform/anim/Animation.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/store/Settings.h"
#include "play/Timer.h"
#include "play/TimerUpdate.h"
#include "progress/DataLoader.h"
#include "progress/PLayerInfo.h"
#include "services/Analytics.h"

namespace {
// Whether any three jewels of one colour stand in an unbroken row or column.
bool HasLine(const std::vector<std::string>& rows) {
  auto at = [&](int x, int y) {
    std::istringstream in(rows[8 - y]);
    std::string t;
    for (int i = 0; i <= x; ++i) in >> t;
    return t;
  };
  for (int y = 0; y < kGribRows; ++y)
    for (int x = 0; x < kGribColumns; ++x) {
      std::string t = at(x, y);
      if (t == "." || t == "#") continue;
      if (x <= 4 && at(x + 1, y) == t && at(x + 2, y) == t) return true;
      if (y <= 6 && at(x, y + 1) == t && at(x, y + 2) == t) return true;
    }
  return false;
}
}  // namespace

using SpawnerTest = BoardFixture;

TEST_F(SpawnerTest, TheColourDrawAvoidsALineAndFallsBackToColourZeroAfter101Rejections) {
  struct Case {
    const char* what;
    std::vector<Mark> marks;
    int x, y;
    std::vector<int> draws;
    int colour;
  };
  const std::vector<int> reject101(101, 3);
  std::vector<int> reject100(100, 3);
  reject100.push_back(4);
  const std::vector<Case> cases = {
      {"two to the left, accepted", {{0, 0, "3"}, {1, 0, "3"}}, 2, 0, {4}, 4},
      {"two to the left, rejected 100 times", {{0, 0, "3"}, {1, 0, "3"}}, 2, 0, reject100, 4},
      {"two to the left, rejected 101 times", {{0, 0, "3"}, {1, 0, "3"}}, 2, 0, reject101, 0},
      {"two below, rejected 101 times", {{0, 0, "3"}, {0, 1, "3"}}, 0, 2, reject101, 0},
      {"one left and one below never reject", {{1, 1, "0"}, {2, 1, "."}, {2, 0, "0"}}, 2, 1, {0}, 0},
  };
  Open(FullMap());
  for (const Case& c : cases) {
    PlaceOverFiller(c.marks);
    Random::ClearQueues();
    Random::QueueInts(c.draws);
    EXPECT_EQ(JewelSpawner::spawn->randomjewel(c.x, c.y), c.colour) << c.what;
    EXPECT_EQ(Random::QueuedInts(), 0u) << c.what;
  }
}

TEST_F(SpawnerTest, TheInitialFillHasNoLineAndAMove) {
  for (uint64_t seed = 1; seed <= 6; ++seed) {
    Open(FullMap(), 2, seed % 2 == 0, seed);
    std::vector<std::string> rows = Board();
    EXPECT_FALSE(HasLine(rows)) << "seed " << seed;
    EXPECT_FALSE(Supporter::sp->isNomove) << "seed " << seed;
    EXPECT_TRUE(Supporter::sp->isNoMoreMove()) << "seed " << seed;
    EXPECT_LE(GribManager::iCountReCreate, 30);
  }
}

TEST_F(SpawnerTest, AReshuffleKeepsPowerJewelsAndTheStarAndMatchesAKeptJewelThatNowLinesUp) {
  Open(FullMap());
  // The filler has no move; a bomb, a column lightning and the star stand in it.
  PlaceOverFiller({{2, 0, "0b"}, {5, 5, "0c"}, {6, 8, "S"}});
  ASSERT_FALSE(Supporter::sp->isNoMoreMove());
  Grib<Ref<JewelObj>> before = JewelSpawner::spawn->JewelGribScript;
  Ref<JewelObj> bomb(At(2, 0)), lightning(At(5, 5)), star(At(6, 8));
  Ref<JewelObj> plain(At(4, 4));

  // The new board, column by column from the bottom: the filler again, but with two 0s
  // beside the bomb and a 0 above (3,0) to make a move.
  std::vector<int> colours;
  for (int x = 0; x < kGribColumns; ++x)
    for (int y = 0; y < kGribRows; ++y) {
      if ((x == 2 && y == 0) || (x == 5 && y == 5) || (x == 6 && y == 8)) continue;
      int c = Filler(x, y);
      if ((x == 0 || x == 1) && y == 0) c = 0;
      if (x == 3 && y == 1) c = 0;
      colours.push_back(c);
    }
  GameController::action->dropjewel();
  // The refill re-arms the settled check: it runs 0.42 + 0.2 + 0.7 s after the match event.
  ASSERT_TRUE(RunUntil([] { return Timer::timer->Nomove && Timer::timer->Nomove->activeSelf(); }, 1.5f));
  EXPECT_FALSE(TimerUpdate::Instance->bIsAllowUpdateTick) << "the clock stops for the reshuffle";
  EXPECT_TRUE(Timer::timer->NoSelect->activeSelf());
  Run(1.55f);
  EXPECT_EQ(BodyClip(plain.get()), "Disable");
  EXPECT_EQ(BodyClip(bomb.get()), "") << "power jewels keep their look";
  Random::QueueInts(colours);
  ASSERT_TRUE(RunUntil([] { return JewelSpawner::spawn->m_bIsRespawning; }, 1.f));
  ASSERT_TRUE(RunUntil([] { return !JewelSpawner::spawn->m_bIsRespawning; }, 1.f));
  EXPECT_EQ(Random::QueuedInts(), 0u);
  EXPECT_EQ(At(5, 5), lightning.get());
  EXPECT_EQ(At(6, 8), star.get());
  EXPECT_FALSE(plain);
  for (int x = 0; x < kGribColumns; ++x)
    for (int y = 0; y < kGribRows; ++y)
      if (JewelObj* j = At(x, y); j && j != lightning.get() && j != star.get()) {
        EXPECT_NE(j, before[x][y].get()) << "kept a plain jewel at " << x << "," << y;
      }
  // The kept bomb lines up with the two new 0s and is matched as the reshuffle ends.
  EXPECT_EQ(At(2, 0), nullptr);
  EXPECT_EQ(At(0, 0), nullptr);
  EXPECT_TRUE(TimerUpdate::Instance->bIsAllowUpdateTick);
  EXPECT_FALSE(Timer::timer->Nomove->activeSelf());
  EXPECT_FALSE(Timer::timer->NoSelect->activeSelf());
}

TEST_F(SpawnerTest, ASettledBoardWithoutAMoveReshufflesInLevelModeAndEndsClassicMode) {
  for (bool classic : {false, true}) {
    Open(FullMap(), 2, classic);
    PlaceOverFiller(std::vector<Mark>{});
    GameController::action->dropjewel();
    Run(1.2f);
    EXPECT_FALSE(Timer::timer->NoSelect->activeSelf()) << "not settled yet, " << classic;
    Run(0.2f);
    if (classic) {
      EXPECT_EQ(GameController::action->GameState, Timer::LOST);
      EXPECT_FALSE(Timer::timer->Nomove->activeSelf());
    } else {
      EXPECT_EQ(GameController::action->GameState, Timer::PLAYING);
      EXPECT_TRUE(Timer::timer->Nomove->activeSelf());
    }
    EXPECT_TRUE(Timer::timer->NoSelect->activeSelf()) << classic;
  }
}

TEST_F(SpawnerTest, ALevelWithoutAPlayableBoardIsSkippedAfterMoreThanThirtyRemakes) {
  // Two cells side by side never hold a move.
  BoardFixture::MapRows map(9, "0 0 0 0 0 0 0");
  map[8] = "1 1 0 0 0 0 0";
  for (int level : {57, 5000}) {
    Open(map, level);
    // After a skip to the next level its own build has started the count again.
    if (level == 5000) {
      EXPECT_GT(GribManager::iCountReCreate, 30);
    }
    const Player& record = *DataLoader::MyData[level - 1];
    EXPECT_FALSE(record.Locked);
    EXPECT_EQ(record.Stars, 2);
    EXPECT_EQ(record.HightScore, 80000);
    // The saved progress holds the same, and the next level's record is open.
    std::string data = Settings::GetString("DATA");
    std::vector<std::string> fields;
    std::istringstream in(data);
    for (std::string f; std::getline(in, f, ',');) fields.push_back(f);
    ASSERT_EQ(fields.size(), 4u * 5000u);
    EXPECT_EQ(fields[4 * (level - 1)], "False");
    EXPECT_EQ(fields[4 * (level - 1) + 1], "2");
    EXPECT_EQ(fields[4 * (level - 1) + 2], "80000");
    if (level < 5000) {
      EXPECT_FALSE(DataLoader::MyData[level]->Locked);
      EXPECT_EQ(fields[4 * level], "False");
      EXPECT_EQ(PLayerInfo::MapPlayer->Level(), level + 1) << "the next level was started";
    } else {
      EXPECT_EQ(DataLoader::MyData.size(), 5000u);
      EXPECT_EQ(PLayerInfo::MapPlayer->Level(), 5000) << "no level after the last";
    }
    const auto& events = Analytics::Recorded();
    EXPECT_NE(std::find(events.begin(), events.end(), "design LEVEL_ERROR_LOG:Level_" + std::to_string(level)),
              events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "event kav_AT_SCENE_PLAY"), events.end());
  }
}

TEST_F(SpawnerTest, AJewelNoLongerOnTheBoardIsDestroyedByTheMembershipCheck) {
  Open(FullMap());
  PlaceOverFiller({{3, 4, "0b"}, {4, 4, "1t"}});
  auto specials = JewelSpawner::spawn->GetListSpecialJewels();
  ASSERT_EQ(specials.size(), 1u) << "time jewels are left out";
  EXPECT_EQ(specials[0].get(), At(3, 4));
  JewelObj* bomb = At(3, 4);
  EXPECT_TRUE(JewelSpawner::spawn->CheckJewelBelongList(bomb));
  bomb->RemoveFromList(3, 4);
  Ref<JewelObj> gone(bomb);
  EXPECT_FALSE(JewelSpawner::spawn->CheckJewelBelongList(bomb));
  Run(0.3f);
  EXPECT_FALSE(gone);
}

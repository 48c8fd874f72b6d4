// A jewel's own match check: the cross it builds, which cross a match is processed as, and
// what ends a run.
#include "BoardFixture.h"
#include "board/GameController.h"
#include "board/JewelSpawner.h"
#include "play/TimerUpdate.h"

using MatchTest = BoardFixture;

TEST_F(MatchTest, CrossListsTheRowRightToLeftThenTheJewelThenTheColumnTopToBottom) {
  struct Case {
    const char* what;
    std::vector<Mark> marks;
    Pos jewel;
    std::vector<Pos> cross;
  };
  const std::vector<Case> cases = {
      {"two left, one right",
       {{0, 4, "0"}, {1, 4, "0"}, {2, 4, "0"}, {3, 4, "0"}},
       {2, 4},
       {{3, 4}, {1, 4}, {0, 4}, {2, 4}}},
      {"two above, one below",
       {{3, 6, "0"}, {3, 5, "0"}, {3, 4, "0"}, {3, 3, "0"}},
       {3, 4},
       {{3, 4}, {3, 6}, {3, 5}, {3, 3}}},
      {"plus",
       {{2, 4, "0"}, {4, 4, "0"}, {3, 4, "0"}, {3, 5, "0"}, {3, 3, "0"}},
       {3, 4},
       {{4, 4}, {2, 4}, {3, 4}, {3, 5}, {3, 3}}},
      {"one neighbour only", {{3, 4, "0"}, {4, 4, "0"}, {3, 5, "0"}}, {3, 4}, {{3, 4}}},
  };
  Open(FullMap());
  for (const Case& c : cases) {
    PlaceOverFiller(c.marks);
    JewelObj* j = At(c.jewel.first, c.jewel.second);
    ASSERT_NE(j, nullptr) << c.what;
    EXPECT_EQ(Positions(j->getList()), c.cross) << c.what;
    EXPECT_EQ(j->getListcount(), static_cast<int>(c.cross.size())) << c.what;
  }
}

TEST_F(MatchTest, LOfThreeAndThreeIsProcessedAsTheCornersCrossIntoAMagicJewel) {
  Open(FullMap());
  // Corner (2,2), one arm to the right, one arm up.
  PlaceOverFiller({{2, 2, "0"}, {3, 2, "0"}, {4, 2, "0"}, {2, 3, "0"}, {2, 4, "0"}});
  const std::vector<std::pair<Pos, int>> sizes = {{{2, 2}, 5}, {{3, 2}, 3}, {{4, 2}, 3}, {{2, 3}, 3}, {{2, 4}, 3}};
  for (auto [p, n] : sizes) EXPECT_EQ(At(p.first, p.second)->getListcount(), n) << p.first << "," << p.second;

  // The arm's end checks itself, as after a landing: the corner's five go, not its own three.
  JewelObj* end = At(4, 2);
  end->RuleChecker();
  EXPECT_TRUE(end->Checked);
  for (auto [p, n] : sizes) EXPECT_EQ(At(p.first, p.second), nullptr) << "still on the board: " << p.first << "," << p.second;
  Run(0.45f);
  // The magic jewel appears where the checking jewel stood.
  ASSERT_NE(At(4, 2), nullptr);
  EXPECT_EQ(At(4, 2)->jewel.JewelType, Jewel::TYPE_MAGIC);
  EXPECT_EQ(At(4, 2)->jewel.JewelPower, GameController::MAGIC);
  for (auto [p, n] : sizes)
    if (p != Pos{4, 2}) {
      EXPECT_EQ(At(p.first, p.second), nullptr) << p.first << "," << p.second;
    }
}

TEST_F(MatchTest, ALockOrIceBetweenEqualJewelsEndsTheRun) {
  struct Case {
    int code;
    int cross;
  };
  for (Case c : {Case{1, 3}, Case{15, 1}, Case{14, 1}}) {
    Open(With(FullMap(), 1, 4, c.code));
    PlaceOverFiller({{0, 4, "0"}, {1, 4, "0"}, {2, 4, "0"}});
    EXPECT_EQ(At(0, 4)->getListcount(), c.cross) << "code " << c.code;
    EXPECT_EQ(At(2, 4)->getListcount(), c.cross) << "code " << c.code;
    At(0, 4)->RuleChecker();
    const bool matched = At(0, 4) == nullptr;
    EXPECT_EQ(matched, c.cross == 3) << "code " << c.code;
  }
}

TEST_F(MatchTest, TheStarsOwnCheckOnlyRunsTheWinCheck) {
  for (int row : {4, 0}) {
    Open(FullMap());
    // A star among jewels of one colour is never part of their run.
    PlaceOverFiller({{2, row, "0"}, {3, row, "S"}, {4, row, "0"}, {5, row, "0"}});
    Ref<JewelObj> star(At(3, row));
    ASSERT_EQ(star->jewel.JewelType, Jewel::TYPE_STAR);
    star->RuleChecker();
    Step(1);
    EXPECT_EQ(At(4, row)->getListcount(), 1);
    EXPECT_NE(At(2, row), nullptr);
    const bool won = !GameController::action->JewelStar;
    EXPECT_EQ(won, row == 0) << "row " << row;
    EXPECT_EQ(static_cast<bool>(star), row != 0) << "row " << row;
    EXPECT_EQ(TimerUpdate::Instance->bIsAllowUpdateTick, row != 0) << "the level timer stops at a win";
  }
}

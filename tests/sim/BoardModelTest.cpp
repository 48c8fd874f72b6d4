// The bots' copy of the board must judge swaps as the game does: its first move is the move
// finder's, and the swaps it accepts are the ones the real touch path accepts.
#include <gtest/gtest.h>

#include <random>
#include <utility>

#include "board/BoardScript.h"
#include "board/Supporter.h"
#include "sim/BoardModel.h"
#include "sim/SimSession.h"

namespace {

// Plain cells, a lock, two ices, a hole and a layered cell, top row first.
const std::vector<std::string> kMap = {"1,1,1,1,1,1,1", "1,1,14,1,1,1,1", "1,1,1,1,15,1,1", "1,2,1,1,1,1,1",
                                       "1,1,1,0,1,1,1", "1,1,1,1,1,15,1", "1,1,1,1,1,1,1", "1,1,1,1,1,1,1",
                                       "1,1,1,1,1,1,1"};

std::vector<std::string> RandomRows(std::mt19937& g, const BoardModel& cells, bool magic) {
  std::vector<std::string> rows;
  for (int y = 8; y >= 0; --y) {
    std::string row;
    for (int x = 0; x < kGribColumns; ++x) {
      if (x) row += ' ';
      if (!cells.Cell(x, y)) row += '.';
      else if (magic && g() % 40 == 0) row += 'M';
      else row += std::to_string(g() % 6);
    }
    rows.push_back(row);
  }
  return rows;
}

class BoardModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SimSetup setup;
    setup.level = 2;
    setup.seed = 11;
    setup.map = kMap;
    s = std::make_unique<SimSession>(setup);
    ASSERT_TRUE(s->RunUntil("playing", 5));
  }
  std::unique_ptr<SimSession> s;
};

TEST_F(BoardModelTest, FirstMoveIsTheMoveFindersOnRandomBoards) {
  std::mt19937 g(5);
  int found = 0, magicMoves = 0;
  for (int i = 0; i < 300; ++i) {
    ASSERT_EQ(BoardScript::Place(RandomRows(g, BoardModel::FromScene(), i % 3 == 0)), "");
    const BoardModel b = BoardModel::FromScene();
    BoardModel::Move m;
    const bool model = b.FirstMove(m);
    Supporter* sp = Supporter::sp;
    ASSERT_NE(sp, nullptr);
    const bool game = sp->isNoMoreMove();
    ASSERT_EQ(model, game) << "board " << i;
    if (!model) continue;
    ++found;
    if (b.jewel[m.x1][m.y1].type == BoardModel::kMagic && !sp->AvaiableObj[0]) {
      ++magicMoves;  // the finder leaves its pair empty for a magic jewel's move
      continue;
    }
    EXPECT_EQ(static_cast<int>(sp->AvaiableMove[0].x), m.x1) << "board " << i;
    EXPECT_EQ(static_cast<int>(sp->AvaiableMove[0].y), m.y1) << "board " << i;
    EXPECT_EQ(static_cast<int>(sp->AvaiableMove[1].x), m.x2) << "board " << i;
    EXPECT_EQ(static_cast<int>(sp->AvaiableMove[1].y), m.y2) << "board " << i;
  }
  EXPECT_GT(found, 200);  // random boards nearly always have a move
  EXPECT_GT(magicMoves, 0);
}

TEST_F(BoardModelTest, AcceptedSwapsAreTheOnesTheTouchPathAccepts) {
  // Boards without a line of their own, so a swap that changes nothing was refused.
  std::mt19937 g(8);
  int accepted = 0, refused = 0;
  for (int i = 0; accepted + refused < 40 && i < 2000; ++i) {
    std::vector<std::string> rows = RandomRows(g, BoardModel::FromScene(), false);
    ASSERT_EQ(BoardScript::Place(rows), "");
    BoardModel b = BoardModel::FromScene();
    bool hasLine = false;
    for (int x = 0; x < 7 && !hasLine; ++x)
      for (int y = 0; y < 9 && !hasLine; ++y)
        if (b.jewel[x][y].type >= 0 && b.effect[x][y] == 0 && b.RunAt(-1, -1, x, y, b.jewel[x][y].type) >= 3) hasLine = true;
    if (hasLine) continue;
    const int x = static_cast<int>(g() % 6), y = static_cast<int>(g() % 8);
    const BoardModel::Move m = (g() % 2) ? BoardModel::Move{x, y, x + 1, y} : BoardModel::Move{x, y, x, y + 1};
    if (b.jewel[m.x1][m.y1].type < 0 || b.jewel[m.x2][m.y2].type < 0 || b.effect[m.x1][m.y1] || b.effect[m.x2][m.y2])
      continue;
    const bool want = b.Accepts(m);
    if ((want ? accepted : refused) >= 20) continue;
    const std::vector<std::string> before = BoardScript::Dump();
    s->SwipeCells(m.x1, m.y1, m.x2, m.y2);
    s->Step(3);
    const bool changed = BoardScript::Dump() != before;
    EXPECT_EQ(changed, want) << "swap (" << m.x1 << "," << m.y1 << ")-(" << m.x2 << "," << m.y2 << ") on board " << i;
    (want ? accepted : refused)++;
    ASSERT_TRUE(s->RunUntil("settled", 10));
  }
  EXPECT_EQ(accepted, 20);
  EXPECT_EQ(refused, 20);
}

TEST(BoardModel, RunScansSkipTheMovingJewelsOwnSlotAndStopAtEffects) {
  BoardModel b;
  for (int x = 0; x < kGribColumns; ++x)
    for (int y = 0; y < kGribRows; ++y) {
      b.cellType[x][y] = 1;
      b.jewel[x][y].type = static_cast<int8_t>((x + 2 * y) % 5 + 1);
    }
  // Row 0: 0 0 _ 0 — the jewel at (2, 1) of colour 0 moving down makes four.
  b.jewel[0][0].type = b.jewel[1][0].type = b.jewel[3][0].type = b.jewel[2][1].type = 0;
  EXPECT_EQ(b.RunAt(2, 1, 2, 0, 0), 4);
  BoardModel::Outcome o;
  ASSERT_TRUE(b.Accepts({2, 1, 2, 0}, &o));
  EXPECT_EQ(o.n1, 4);
  EXPECT_EQ(o.broken.size(), 4u);
  // The jewel at (3, 0) sliding left to (2, 0) may not count its own slot: only 0 0 + itself.
  EXPECT_EQ(b.RunAt(3, 0, 2, 0, 0), 3);
  // Ice on (1, 0) ends the scan there.
  b.effect[1][0] = 5;
  EXPECT_EQ(b.RunAt(2, 1, 2, 0, 0), 1);
  // The star and the magic jewel never swap.
  b.jewel[4][4].type = BoardModel::kStar;
  b.jewel[5][4].type = BoardModel::kMagic;
  EXPECT_FALSE(b.Accepts({4, 4, 5, 4}));
  EXPECT_TRUE(b.Accepts({5, 4, 5, 5}));
}

// Boards with holes, gaps, locks and now and then a magic jewel; the sparse ones have few
// moves or none.
BoardModel SparseBoard(std::mt19937& g, int i) {
  BoardModel b;
  const int colours = 3 + i % 5, gaps = 2 + i % 5;  // of 8 slots, this many left empty
  for (int x = 0; x < kGribColumns; ++x)
    for (int y = 0; y < kGribRows; ++y) {
      b.cellType[x][y] = g() % 10 ? 1 : 0;
      if (!b.cellType[x][y] || g() % 8 < static_cast<unsigned>(gaps)) continue;
      b.jewel[x][y].type = static_cast<int8_t>(g() % 60 == 0 ? BoardModel::kMagic : g() % colours);
      if (g() % 12 == 0) b.effect[x][y] = BoardModel::kLock;
    }
  return b;
}

// Whether a board has a swap at all is the list of swaps not being empty, on boards with few
// moves or none, and with the only move at the end of the scan; run sizes are the same counted
// or listed.
TEST(BoardModel, AnyAcceptedSwapIsTheListNotBeingEmpty) {
  std::mt19937 g(3);
  int with = 0, without = 0;
  for (int i = 0; i < 400; ++i) {
    const BoardModel b = SparseBoard(g, i);
    // A run's size is the same whether its slots are listed or only counted.
    for (int x = 0; x < kGribColumns; ++x)
      for (int y = 0; y < kGribRows; ++y)
        for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{-1, 0}, std::pair{0, -1}}) {
          std::vector<std::array<int, 2>> slots;
          const int type = b.jewel[x][y].type;
          const int counted = b.RunAt(x, y, x + dx, y + dy, type);
          ASSERT_EQ(b.RunAt(x, y, x + dx, y + dy, type, &slots), counted) << "board " << i;
          ASSERT_EQ(slots.size() + 1, static_cast<size_t>(counted)) << "board " << i;
        }
    const bool any = b.HasAcceptedMove();
    ASSERT_EQ(any, !b.AcceptedMoves().empty()) << "board " << i;
    (any ? with : without)++;
  }
  EXPECT_GT(with, 50);
  EXPECT_GT(without, 50);
  // A single move, next to last in the scan: top row 0 0 1, the last column's 0 below the 1
  // moving up.
  BoardModel b;
  const int r = kGribColumns - 1, t = kGribRows - 1;
  b.jewel[r - 2][t].type = b.jewel[r - 1][t].type = b.jewel[r][t - 1].type = 0;
  b.jewel[r][t].type = 1;
  ASSERT_EQ(b.AcceptedMoves().size(), 1u);
  EXPECT_EQ(b.AcceptedMoves()[0], (BoardModel::Move{r, t - 1, r, t}));
  EXPECT_TRUE(b.HasAcceptedMove());
  b.jewel[r - 2][t].type = 1;
  EXPECT_TRUE(b.AcceptedMoves().empty());
  EXPECT_FALSE(b.HasAcceptedMove());
}

// The quick run test agrees with the counted run for every jewel, every neighbour it could
// move to and every type (the moving jewel's own slot and effects end the scans), also from
// off the board; and a swap asked about without its outcome, alone or in the list of all of
// them, is judged as with it.
TEST(BoardModel, QuickRunTestIsTheCountedRunReachingThree) {
  std::mt19937 g(21);
  int runs = 0, accepted = 0;
  std::vector<BoardModel::Move> listed;
  for (int i = 0; i < 300; ++i) {
    BoardModel b = SparseBoard(g, i);
    if (i % 4 == 0) b.effect[g() % kGribColumns][g() % kGribRows] = 5;  // ice
    if (i % 5 == 1) b.jewel[g() % kGribColumns][g() % kGribRows].type = BoardModel::kStar;
    for (int x = 0; x < kGribColumns; ++x)
      for (int y = 0; y < kGribRows; ++y) {
        for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{-1, 0}, std::pair{0, -1}, std::pair{0, 0}})
          for (int type : {-1, 0, 1, 2, 3, 4, 5, 6, int{BoardModel::kMagic}, int{BoardModel::kStar}}) {
            const int fx = dx || dy ? x : -1, fy = dx || dy ? y : -1;  // (0, 0): from off the board
            const bool counted = b.RunAt(fx, fy, x + dx, y + dy, type) >= 3;
            ASSERT_EQ(b.MakesRun(fx, fy, x + dx, y + dy, type), counted)
                << "board " << i << " from " << x << "," << y << " by " << dx << "," << dy << " type " << type;
            runs += counted;
          }
        for (const BoardModel::Move m : {BoardModel::Move{x, y, x + 1, y}, BoardModel::Move{x, y, x, y + 1}}) {
          BoardModel::Outcome o;
          const bool full = b.Accepts(m, &o);
          ASSERT_EQ(b.Accepts(m), full) << "board " << i << " swap " << x << "," << y << "-" << m.x2 << "," << m.y2;
          if (full && b.jewel[x][y].type != BoardModel::kEmpty) listed.push_back(m);
          accepted += full;
        }
      }
    // The list of swaps is every swap judged accepted with its outcome, in scan order.
    ASSERT_EQ(b.AcceptedMoves(), listed) << "board " << i;
    listed.clear();
  }
  EXPECT_GT(runs, 1000);
  EXPECT_GT(accepted, 1000);
}

}  // namespace

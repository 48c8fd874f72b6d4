// The bots play whole levels through touches: they win easy levels, use the hints and close
// the offer of more, close the level-1 help, and decline the revive offer without a video.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <set>

#include "board/BoardScript.h"
#include "board/GameController.h"
#include "board/Supporter.h"
#include "play/Timer.h"
#include "sim/Bot.h"
#include "sim/SimSession.h"

namespace {

PlayResult Play(int level, uint64_t seed, const char* bot, float maxSeconds = 400) {
  SimSetup setup;
  setup.level = level;
  setup.seed = seed;
  SimSession s(setup);
  auto b = Bot::Make(bot);
  PlayOptions opt;
  opt.maxSeconds = maxSeconds;
  return PlayLevel(s, *b, opt);
}

TEST(Bot, EachBotWinsTheFirstLevels) {
  for (const char* bot : {"hint", "greedy", "random"})
    for (int level : {1, 2, 3}) {
      PlayResult r = Play(level, 7, bot);
      EXPECT_TRUE(r.won) << bot << " level " << level;
      EXPECT_FALSE(r.skipped);
      EXPECT_GT(r.swaps, 0);
      EXPECT_GE(r.stars, 1);
      EXPECT_GT(r.seconds, 0.0);
      EXPECT_LT(r.seconds, 270.0);
    }
}

TEST(Bot, TheHintBotUsesBothHintsThenClosesTheOfferOfMore) {
  SimSetup setup;
  setup.level = 2;
  setup.seed = 3;
  SimSession s(setup);
  auto b = Bot::Make("hint");
  PlayResult r = PlayLevel(s, *b);
  EXPECT_TRUE(r.won);
  ASSERT_NE(Supporter::sp, nullptr);
  EXPECT_EQ(Supporter::sp->m_iHintTime, 0);
  EXPECT_FALSE(SimSession::Shown("objRequestHintTable"));
}

TEST(Bot, WithoutAVideoTheReviveOfferIsDeclinedAndTheLevelLost) {
  SimSetup setup;
  setup.level = 2;
  setup.seed = 4;
  SimSession s(setup);
  ASSERT_TRUE(s.RunUntil("playing", 5));
  Timer::timer->GameTime = 2.f;  // the clock runs out long before the star comes
  auto b = Bot::Make("greedy");
  PlayOptions opt;
  opt.revive = true;  // asked to revive, but no rewarded video is ever available here
  PlayResult r = PlayLevel(s, *b, opt);
  EXPECT_FALSE(r.won);
  EXPECT_FALSE(r.timedOut);
  EXPECT_TRUE(s.Lost());
  EXPECT_EQ(r.ToJson()["result"], "loss");
  EXPECT_LT(r.seconds, 10.0);
}

TEST(Bot, AnUnplayableMapIsReportedSkippedWithTheSkipsResult) {
  SimSetup setup;
  setup.level = 2;
  setup.seed = 5;
  setup.map = std::vector<std::string>(8, "0,0,0,0,0,0,0");
  setup.map->push_back("2,1,0,0,0,0,0");
  SimSession s(setup);
  auto b = Bot::Make("greedy");
  PlayResult r = PlayLevel(s, *b);
  EXPECT_TRUE(r.skipped);
  EXPECT_FALSE(r.won);
  EXPECT_EQ(r.swaps, 0);
  EXPECT_EQ(r.stars, 2);
  EXPECT_EQ(r.score, 80000);
  EXPECT_EQ(r.ToJson()["result"], "skipped");
}

TEST(Bot, GreedyPrefersBreakingLayeredCells) {
  BoardModel b;
  for (int x = 0; x < kGribColumns; ++x)
    for (int y = 0; y < kGribRows; ++y) {
      b.cellType[x][y] = 1;
      b.jewel[x][y].type = static_cast<int8_t>((x + 2 * y) % 5 + 1);
    }
  // Two lines of three to make: one on plain cells (row 0), one over layered cells (row 6).
  b.jewel[0][0].type = b.jewel[1][0].type = b.jewel[2][1].type = 0;
  b.jewel[0][6].type = b.jewel[1][6].type = b.jewel[2][7].type = 0;
  b.cellType[0][6] = b.cellType[1][6] = 3;
  EXPECT_GT(GreedyValue(b, {2, 7, 2, 6}), GreedyValue(b, {2, 1, 2, 0}));
  // A refused swap is worth nothing.
  EXPECT_EQ(GreedyValue(b, {4, 4, 5, 4}), -std::numeric_limits<double>::infinity());
}

// The greedy value worked out on ordered sets of slots: the value kept as bits must be
// the same double, bit for bit, or the bot's choices (and every run after) would change.
double SetGreedyValue(const BoardModel& b, const BoardModel::Move& m) {
  BoardModel::Outcome o;
  if (!b.Accepts(m, &o)) return -std::numeric_limits<double>::infinity();
  int sx = -1, sy = -1;
  const bool star = b.Star(sx, sy);
  std::set<std::pair<int, int>> broken;
  for (auto& p : o.broken) broken.insert({p[0], p[1]});
  if (o.colourClear >= 0)
    for (int x = 0; x < BoardModel::W; ++x)
      for (int y = 0; y < BoardModel::H; ++y)
        if (b.jewel[x][y].type == o.colourClear) broken.insert({x, y});
  std::set<std::pair<int, int>> area = broken;
  double v = o.magicMagic ? 8.0 : 0.0;
  for (auto [x, y] : broken) {
    const int power = b.jewel[x][y].power;
    for (int i = 0; i < BoardModel::W; ++i)
      for (int j = 0; j < BoardModel::H; ++j) {
        const bool hit = power == GameController::BOOM               ? std::abs(i - x) <= 1 && std::abs(j - y) <= 1
                         : power == GameController::ROW_LIGHTING     ? j == y
                         : power == GameController::COLLUMN_LIGHTING ? i == x
                                                                     : false;
        if (hit && b.Cell(i, j)) area.insert({i, j});
      }
    if (power == GameController::TIME) v += 3;
  }
  std::set<std::pair<int, int>> freed;
  for (auto [x, y] : area) {
    if (b.jewel[x][y].type == BoardModel::kStar) continue;
    v += 1;
    if (b.cellType[x][y] >= 2) v += 10;
    if (star && x == sx && y < sy) v += 12;
    if (b.effect[x][y] >= BoardModel::kLock && !broken.count({x, y})) freed.insert({x, y});
    for (auto [p, q] : {std::pair{x - 1, y}, std::pair{x + 1, y}, std::pair{x, y - 1}, std::pair{x, y + 1}})
      if (b.Cell(p, q) && b.effect[p][q] >= BoardModel::kLock) freed.insert({p, q});
  }
  v += 6.0 * static_cast<double>(freed.size());
  for (int n : {o.n1, o.n2}) v += n >= 5 ? 12 : n == 4 ? 6 : 0;
  if (b.jewel[m.x1][m.y1].type == BoardModel::kStar) v += 30.0 * (m.y1 - m.y2);
  if (b.jewel[m.x2][m.y2].type == BoardModel::kStar) v += 30.0 * (m.y2 - m.y1);
  v += 0.3 * (8 - std::min(m.y1, m.y2)) / 8.0;
  return v;
}

TEST(Bot, GreedyValueIsTheSameDoubleAsOnOrderedSets) {
  std::mt19937 g(17);
  int moves = 0, powered = 0;
  for (int i = 0; i < 300; ++i) {
    BoardModel b;
    for (int x = 0; x < kGribColumns; ++x)
      for (int y = 0; y < kGribRows; ++y) {
        b.cellType[x][y] = static_cast<int8_t>(g() % 12 == 0 ? 0 : g() % 4 == 0 ? 2 + g() % 3 : 1);
        if (!b.cellType[x][y]) continue;
        b.jewel[x][y].type = static_cast<int8_t>(g() % 50 == 0 ? BoardModel::kMagic : g() % (3 + i % 4));
        if (g() % 6 == 0) b.jewel[x][y].power = static_cast<int8_t>(1 + g() % 4);
        if (g() % 10 == 0) b.effect[x][y] = static_cast<int8_t>(g() % 2 ? BoardModel::kLock : 5);
      }
    if (i % 2) b.jewel[g() % kGribColumns][1 + g() % (kGribRows - 1)].type = BoardModel::kStar;
    for (const BoardModel::Move& m : b.AcceptedMoves()) {
      const double want = SetGreedyValue(b, m), got = GreedyValue(b, m);
      ASSERT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(want))
          << "board " << i << " swap " << m.x1 << "," << m.y1 << "-" << m.x2 << "," << m.y2;
      ++moves;
      powered += want >= 10.0;
    }
  }
  EXPECT_GT(moves, 2000);
  EXPECT_GT(powered, 200);
}

// Frames at which the bot's swipes began (presses on the board, not on buttons).
std::vector<int> SwipeFrames(const SimSession& s) {
  std::vector<int> frames;
  const auto& in = s.inputs();
  for (size_t i = 0; i + 1 < in.size(); ++i)
    if (in[i].kind == SimInput::Kind::Down && in[i + 1].kind == SimInput::Kind::Move) frames.push_back(in[i].frame);
  return frames;
}

TEST(Bot, AThinkingBotWaitsOnEachSettledBoardBeforeItsSwipe) {
  struct Case {
    const char* bot;
    float think;
  };
  for (Case c : {Case{"greedy", 0.f}, Case{"greedy", 5.f}, Case{"random", 5.f}, Case{"hint", 3.f}}) {
    SimSetup setup;
    setup.level = 4;
    setup.seed = 5;
    SimSession s(setup);
    auto b = Bot::Make(c.bot);
    PlayOptions opt;
    opt.maxSeconds = 120;
    opt.think = c.think;
    PlayResult r = PlayLevel(s, *b, opt);
    EXPECT_FALSE(r.softLock);
    std::vector<int> f = SwipeFrames(s);
    ASSERT_GE(f.size(), 4u) << c.bot;
    int shortest = std::numeric_limits<int>::max();
    for (size_t i = 1; i < f.size(); ++i) shortest = std::min(shortest, f[i] - f[i - 1]);
    // Thinking is at least 0.75 times the given seconds before every swipe, on top of the
    // time the board takes to settle; without it the bot plays as soon as the board settles.
    if (c.think == 0.f) {
      EXPECT_TRUE(r.won);
      EXPECT_LT(shortest, 225);
    } else {
      EXPECT_GE(shortest, static_cast<int>(c.think * 60.f * 0.75f)) << c.bot;
    }
  }
}

TEST(Bot, ASettledBoardWithoutAnAcceptedSwapForTenSecondsIsASoftLock) {
  SimSetup setup;
  setup.level = 2;
  setup.seed = 1;
  SimSession s(setup);
  ASSERT_TRUE(s.RunUntil("playing", 5.f));
  // Five colours laid out so that no swap lines up three, placed without a fall: nothing
  // asks the game to look for a move again, so the board stays as it is.
  std::vector<std::string> rows;
  for (int y = 8; y >= 0; --y) {
    std::string row;
    for (int x = 0; x < 7; ++x) {
      if (x) row += ' ';
      row += std::to_string(1 + (x + 2 * y) % 5);
    }
    rows.push_back(row);
  }
  ASSERT_EQ(BoardScript::Place(rows), "");
  auto b = Bot::Make("greedy");
  PlayOptions opt;
  opt.maxSeconds = 16;
  PlayResult r = PlayLevel(s, *b, opt);
  EXPECT_FALSE(r.won);
  EXPECT_TRUE(r.softLock);
  EXPECT_EQ(r.ToJson()["soft_lock"], true);
  // Nine seconds of it are not yet one.
  SimSession s2(setup);
  ASSERT_TRUE(s2.RunUntil("playing", 5.f));
  ASSERT_EQ(BoardScript::Place(rows), "");
  opt.maxSeconds = static_cast<float>(s2.frame()) / 60.f + 9.f;
  EXPECT_FALSE(PlayLevel(s2, *b, opt).softLock);
}

}  // namespace

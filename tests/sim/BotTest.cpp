// The bots play whole levels through touches: they win easy levels, use the hints and close
// the offer of more, close the level-1 help, and decline the revive offer without a video.
#include <gtest/gtest.h>

#include <limits>

#include "board/BoardScript.h"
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

// Level validation: results merged in order from forked workers, and the per-world summary.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/res/Resources.h"
#include "sim/Bot.h"
#include "sim/SimSession.h"
#include "sim/Validate.h"

namespace {

nlohmann::json Result(int level, int seed, bool win, double seconds, bool skipped = false) {
  return {{"level", level}, {"seed", seed}, {"win", win}, {"seconds", seconds}, {"skipped", skipped}};
}

TEST(Validate, SummaryCountsWinsMediansAndLevelsAtFault) {
  std::vector<nlohmann::json> r = {
      Result(1, 1, true, 10), Result(1, 2, true, 30),  Result(2, 1, true, 20), Result(2, 2, false, 270),  // world 1
      Result(501, 1, false, 270), Result(501, 2, false, 270),                                         // never won
      Result(502, 1, true, 50, true), Result(502, 2, true, 70),                                       // skipped once
      Result(1000, 1, true, 40), Result(1000, 2, true, 60)};
  auto w = Summarise(r, 2);
  ASSERT_EQ(w.size(), 2u);
  EXPECT_EQ(w[0].world, 1);
  EXPECT_EQ(w[0].levels, 2);
  EXPECT_EQ(w[0].runs, 4);
  EXPECT_EQ(w[0].wins, 3);
  EXPECT_DOUBLE_EQ(w[0].medianWinSeconds, 20.0);
  EXPECT_EQ(w[0].underTwo, 1);
  EXPECT_EQ(w[0].neverWon, 0);
  EXPECT_EQ(w[1].world, 2);
  EXPECT_EQ(w[1].levels, 3);
  EXPECT_EQ(w[1].neverWon, 1);
  EXPECT_EQ(w[1].skipped, 1);
  EXPECT_DOUBLE_EQ(w[1].medianWinSeconds, 55.0);  // 40 50 60 70
  EXPECT_EQ(WorldOf(500), 1);
  EXPECT_EQ(WorldOf(501), 2);
  EXPECT_EQ(WorldOf(5000), 10);
}

TEST(Validate, HowLevelsFeelHardBreatherSpreadAndCloseCalls) {
  // Levels 11-20 of world 1 (20 is its group's hard level, 11 the breather), one run each.
  std::vector<nlohmann::json> r;
  for (int level = 11; level <= 20; ++level) {
    nlohmann::json j = Result(level, 1, level != 20 && level != 15, 10.0 * (level - 10));
    j["time_left"] = level == 19 ? 40.0 : 200.0;
    r.push_back(j);
  }
  r.push_back(Result(30, 1, true, 5));  // a hard level without its group
  r.back()["soft_lock"] = true;
  EXPECT_EQ(LevelKind(20), 1);
  EXPECT_EQ(LevelKind(11), 2);
  EXPECT_EQ(LevelKind(501), 2);
  EXPECT_EQ(LevelKind(510), 1);
  EXPECT_EQ(LevelKind(12), 0);
  auto w = Summarise(r, 1);
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0].hard.runs, 2);
  EXPECT_EQ(w[0].hard.wins, 1);
  EXPECT_EQ(w[0].breather.runs, 1);
  EXPECT_EQ(w[0].ordinary.runs, 8);
  EXPECT_EQ(w[0].ordinary.wins, 7);
  // Wins take 10 ... 90 s (not 50) and 5 s: the nearest-rank 90th percentile of 9 is the 9th.
  EXPECT_DOUBLE_EQ(w[0].p90WinSeconds, 90.0);
  EXPECT_DOUBLE_EQ(w[0].lateShare, 1.0 / 9.0);
  // Level 20 was lost, as was 15: a loss counts slower than any win, and a tie goes to the
  // hard level. Level 30's group was not played.
  EXPECT_DOUBLE_EQ(w[0].hardSlowest, 1.0);
  EXPECT_DOUBLE_EQ(w[0].first50Median, 40.0);  // 5 10 20 30 40 60 70 80 90
  EXPECT_DOUBLE_EQ(w[0].last50Median, 0.0);
  EXPECT_EQ(w[0].softLocks, 1);
  auto d = Decades(r);
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].first, 11);
  EXPECT_EQ(d[0].runs, 10);
  EXPECT_EQ(d[0].wins, 8);
  EXPECT_DOUBLE_EQ(d[0].medianWinSeconds, 50.0);
  EXPECT_EQ(d[1].first, 21);
}

TEST(Validate, WorkersResultsComeBackInLevelAndSeedOrder) {
  const auto out = std::filesystem::temp_directory_path() / "lustrane-validate-test.json";
  ValidateOptions opt;
  opt.from = 2;
  opt.to = 4;
  opt.seeds = 2;
  opt.jobs = 3;
  opt.out = out.string();
  std::ostringstream table, progress;
  EXPECT_EQ(Validate(opt, table, progress), 0) << table.str();
  std::ifstream in(out);
  nlohmann::json doc = nlohmann::json::parse(in);
  std::filesystem::remove(out);
  // The chart beside it: a PNG drawn from the table of 10-level groups it was made from.
  auto png = out;
  png.replace_extension(".png");
  std::ifstream chart(png, std::ios::binary);
  std::string magic(8, '\0');
  chart.read(magic.data(), 8);
  EXPECT_EQ(magic, "\x89PNG\r\n\x1a\n") << progress.str();
  std::ifstream table10(png.string() + ".tsv");
  std::string header, row;
  std::getline(table10, header);
  std::getline(table10, row);
  EXPECT_EQ(row.substr(0, row.find('\t')), "1");
  for (const char* ext : {"", ".tsv", ".gp"}) std::filesystem::remove(png.string() + ext);
  ASSERT_EQ(doc["results"].size(), 6u);
  int i = 0;
  for (int level = 2; level <= 4; ++level)
    for (int seed = 1; seed <= 2; ++seed, ++i) {
      EXPECT_EQ(doc["results"][i]["level"], level);
      EXPECT_EQ(doc["results"][i]["seed"], seed);
      EXPECT_EQ(doc["results"][i]["result"], "win");
    }
  EXPECT_EQ(doc["worlds"][0]["runs"], 6);
  EXPECT_NE(table.str().find("world"), std::string::npos);
}

TEST(Validate, LevelSeedsAreOwnedByTheirLevelAndPlayAgainAsPlainSeeds) {
  const auto out = std::filesystem::temp_directory_path() / "lustrane-validate-level-seeds.json";
  ValidateOptions opt;
  opt.from = 2;
  opt.to = 3;
  opt.seeds = 2;
  opt.jobs = 2;
  opt.bot = "random";
  opt.levelSeeds = true;
  opt.plot = false;
  opt.out = out.string();
  std::ostringstream table, progress;
  ASSERT_EQ(Validate(opt, table, progress), 0) << table.str();
  std::ifstream in(out);
  nlohmann::json doc = nlohmann::json::parse(in);
  std::filesystem::remove(out);
  ASSERT_EQ(doc["results"].size(), 4u);
  const uint64_t seeds[] = {2001, 2002, 3001, 3002};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(doc["results"][i]["seed"], seeds[i]);
  EXPECT_EQ(doc["level_seeds"], true);
  // The seed a result names is all it takes to play that run again.
  const nlohmann::json& last = doc["results"][3];
  SimSetup setup;
  setup.level = 3;
  setup.seed = 3002;
  SimSession s(setup);
  auto bot = Bot::Make("random");
  PlayResult again = PlayLevel(s, *bot, PlayOptions{});
  EXPECT_EQ(last["frames"], again.frames);
  EXPECT_EQ(last["score"], again.score);
  EXPECT_EQ(last["swaps"], again.swaps);
}

TEST(Validate, ASkippedLevelFailsTheRun) {
  // Level 3's map replaced by two cells: no board with a move can ever be made on it.
  const auto dir = std::filesystem::temp_directory_path() / "lustrane-validate-maps";
  std::filesystem::create_directories(dir / "Maps");
  {
    std::ofstream map(dir / "Maps" / "3.txt");
    for (int r = 0; r < 8; ++r) map << "0,0,0,0,0,0,0\n";
    map << "2,1,0,0,0,0,0\n";
  }
  const auto saved = Resources::DefaultSearchPath();
  auto path = saved;
  path.insert(path.begin(), dir);
  Resources::SetSearchPath(path);
  ValidateOptions opt;
  opt.from = 2;
  opt.to = 3;
  opt.seeds = 1;
  opt.jobs = 2;
  std::ostringstream table, progress;
  const int code = Validate(opt, table, progress);
  Resources::SetSearchPath(saved);
  std::filesystem::remove_all(dir);
  EXPECT_EQ(code, 1);
  EXPECT_NE(table.str().find("\"skipped_levels\":1"), std::string::npos) << table.str();
}

}  // namespace

// The cost estimate that keeps art from a player's folder from freezing the game.
#include "platform/render/SvgCost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The copies of `step` are joined with nothing between them, so a step has to stay readable where
// two copies touch: in repeated "l.5.5.5.5" the next letter ends the last number.
std::string Path(int segments, const std::string& step) {
  std::string s = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 100 100'><path d='M0 0";
  for (int i = 0; i < segments; ++i) s += step;
  return s + "Z'/></svg>";
}

TEST(SvgCost, TheGamesOwnArtIsWellUnderTheCapAndHugePicturesAreOver) {
  // Counted so that an empty folder cannot pass by checking nothing. The path is relative, so the
  // test has to run from the directory that holds resources/art.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator("resources/art")) {
    if (entry.path().extension() != ".svg") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_LT(SvgCost::Estimate(ss.str()), SvgCost::kMaxCost / 4) << entry.path();
    ++files;
  }
  EXPECT_GT(files, 50);
  struct Case { std::string what, svg; bool over; };
  const Case cases[] = {
      {"300,000 segments", Path(300000, "L12.5 40"), true},
      {"30,000 segments", Path(30000, "L12.5 40"), true},
      {"compact path data", Path(4000, "l.5.5.5.5"), true},  // four numbers a step, no spaces
      {"exponents", Path(6000, "L1e1-2e-1"), true},
      {"many small elements", std::string("<svg>") + [] { std::string s; for (int i = 0; i < 6000; ++i) s += "<g/>"; return s; }() + "</svg>", true},
      {"a few hundred segments", Path(400, "L12.5 40"), false},
  };
  // The comparison is strict: an estimate equal to kMaxCost would still count as not over.
  for (const Case& c : cases) EXPECT_EQ(SvgCost::Estimate(c.svg) > SvgCost::kMaxCost, c.over) << c.what;
}

}  // namespace

// levelgen: writes the level maps, the classic map and the map button positions.
//   levelgen --out resources          write Maps/1.txt … Maps/5000.txt, Maps/classic.txt, mappos.csv
//   levelgen --stats                  print the per-world figures of the levels
//   levelgen --list                   print one tab-separated line per level: target and design
//   --seed N                          another set of levels (default: the shipped one)
//   --set NAME=VALUE                  change one knob of the difficulty curve (see Curve.h)
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "Curve.h"
#include "Designer.h"
#include "Predict.h"
#include "MapPath.h"

namespace fs = std::filesystem;
using namespace levelgen;

namespace {
constexpr uint64_t kShippedSeed = 0x4C555354524E45ull;

// Replaces an existing file. Binary mode keeps line ends the same on every platform; if the open
// fails, the write does nothing and the result is false.
bool WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

struct Spread {
  int min, median, max;
};
// Sorts its own copy, so the caller's order stays. The list must not be empty; with an even count
// the upper middle value is taken, so 1, 2, 3, 4 gives a median of 3.
Spread SpreadOf(std::vector<int> v) {
  std::sort(v.begin(), v.end());
  return {v.front(), v[v.size() / 2], v.back()};
}

void PrintStats(const std::vector<Design>& levels) {
  std::printf("| World | Theme | Cells | Layered cells | Layers to clear | Ice | Locks | Holes |\n");
  std::printf("|---|---|---|---|---|---|---|---|\n");
  for (int w = 0; w < kWorlds; ++w) {
    std::vector<int> cells, layered, breaks, ice, locks, holes;
    // Levels are stored from index 0, so world 1 starts at levels[0].
    for (int i = w * kWorldSize; i < (w + 1) * kWorldSize; ++i) {
      const Board& b = levels[i].board;
      cells.push_back(b.Cells());
      layered.push_back(b.Layered());
      breaks.push_back(b.Breaks());
      ice.push_back(b.Count(kIce));
      locks.push_back(b.Count(kLock));
      holes.push_back(b.Holes());
    }
    std::printf("| %d | %s |", w + 1, WorldTheme(w + 1));
    // The sequence here must match the column heads printed above.
    for (auto* v : {&cells, &layered, &breaks, &ice, &locks, &holes}) {
      Spread s = SpreadOf(*v);
      std::printf(" %d / %d / %d |", s.min, s.median, s.max);
    }
    std::printf("\n");
  }
}
}  // namespace

// Reads all options first, so knobs and seed hold for every level, then designs the levels in
// order and only then writes files. Returns 2 for bad arguments and 1 when designing, placing or
// writing fails.
int main(int argc, char** argv) {
  uint64_t seed = kShippedSeed;
  CurveKnobs knobs;
  std::string outDir;
  bool stats = false, list = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // An option that lacks its value falls through to the usage message.
    if (a == "--out" && i + 1 < argc) {
      outDir = argv[++i];
    } else if (a == "--seed" && i + 1 < argc) {
      // Base 0 accepts decimal, hex with 0x and octal with a leading 0, so 010 means 8.
      seed = std::strtoull(argv[++i], nullptr, 0);
    } else if (a == "--set" && i + 1 < argc) {
      std::string kv = argv[++i];
      size_t eq = kv.find('=');
      char* end = nullptr;
      double v = eq == std::string::npos ? 0 : std::strtod(kv.c_str() + eq + 1, &end);
      // The tests run left to right: `end` is still null without '=', so it may be read only after
      // the first test. A value with nothing parsed or with trailing text, such as 1.5x, is
      // refused before SetKnob is called.
      if (eq == std::string::npos || end == kv.c_str() + eq + 1 || *end || !SetKnob(knobs, kv.substr(0, eq), v)) {
        std::fprintf(stderr, "levelgen: unknown knob or value: %s\n", kv.c_str());
        return 2;
      }
    } else if (a == "--stats") {
      stats = true;
    } else if (a == "--list") {
      list = true;
    } else {
      std::fprintf(stderr, "usage: levelgen [--seed N] [--set NAME=VALUE] [--out DIR] [--stats] [--list]\n");
      return 2;
    }
  }
  if (outDir.empty() && !stats && !list) {
    std::fprintf(stderr, "usage: levelgen [--seed N] [--set NAME=VALUE] [--out DIR] [--stats] [--list]\n");
    return 2;
  }

  std::vector<Design> levels(kLevels);
  // Shared by all levels and extended after each one, so a design can depend on those before it;
  // keep the loop in level order.
  Recent recent;
  for (int level = 1; level <= kLevels; ++level) {
    Target t = LevelTarget(level, knobs);
    bool designed = DesignLevel(level, t, seed, recent, &levels[level - 1]);
    // A target no candidate can meet is eased a step at a time: fewer blockers, a simpler outline.
    for (int ease = 1; !designed && ease <= 6; ++ease) {
      // Easing adds up over the tries, and integer division lets ice reach zero: 10 goes 7, 5, 3,
      // 2, 1, 0 in six steps. The targets for breaks and win rate stay as they were.
      t.ice = t.ice * 3 / 4;
      t.locks = std::max(0, t.locks - 1);
      t.complexity = std::max(0, t.complexity - 1);
      // Added once per step, so the listing shows how many steps a level took.
      t.stage += " (eased)";
      // A different seed for each try, so a retry does not just repeat the same draws.
      designed = DesignLevel(level, t, seed + static_cast<uint64_t>(ease), recent, &levels[level - 1]);
    }
    if (!designed) {
      std::fprintf(stderr, "levelgen: no design keeps the rules for level %d\n", level);
      return 1;
    }
    recent.Add(levels[level - 1]);
    if (list) {
      const Design& d = levels[level - 1];
      // Breaks, ice and locks are printed as pairs, the board's figure before the target's, with
      // easing included. The last two columns set the target win rate against the estimate for the
      // finished board.
      std::printf("%d\t%s\t%.3f\t%d\t%d\t%d\t%d\t%d\t%d\t%s\t%s\t%s\t%s\t%.2f\t%.3f\t%.3f\n", level, t.stage.c_str(),
                  t.difficulty, d.board.Breaks(), t.breaks, d.board.Count(kIce), t.ice, d.board.Count(kLock),
                  t.locks, d.shape.c_str(), d.layers.c_str(), d.ice.c_str(), d.locks.c_str(), d.moveRate, t.winRate,
                  PredictedWinRate(d.outline, d.board));
    }
  }

  std::vector<MapPoint> positions;
  std::string why;
  // Runs for --stats and --list as well, and before any output file is touched.
  if (!BuildMapPositions(&positions, &why)) {
    std::fprintf(stderr, "levelgen: map positions: %s\n", why.c_str());
    return 1;
  }

  if (!outDir.empty()) {
    fs::path maps = fs::path(outDir) / "Maps";
    // With an error code the call reports failure without throwing; a directory that already
    // exists is no error.
    std::error_code ec;
    fs::create_directories(maps, ec);
    if (ec) {
      std::fprintf(stderr, "levelgen: cannot create %s\n", maps.c_str());
      return 1;
    }
    // `&=` does not short-circuit, so the remaining files are still tried after one fails, and the
    // failure is reported once at the end.
    bool ok = true;
    for (int level = 1; level <= kLevels; ++level)
      ok &= WriteFile(maps / (std::to_string(level) + ".txt"), levels[level - 1].board.Text());
    ok &= WriteFile(maps / "classic.txt", ClassicBoard().Text());
    ok &= WriteFile(fs::path(outDir) / "mappos.csv", MapPositionsCsv(positions));
    if (!ok) {
      std::fprintf(stderr, "levelgen: writing under %s failed\n", outDir.c_str());
      return 1;
    }
  }
  // Comes after the writing, so a failed write returns without printing the table.
  if (stats) PrintStats(levels);
  return 0;
}

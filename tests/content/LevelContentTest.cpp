// The shipped level maps, read with the game's own reader, checked against the rules every map keeps.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board/GribManager.h"
#include "platform/engine/Log.h"
#include "platform/res/Resources.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int kLevels = 5000;
constexpr int kWorld = 500;
// A board must leave this many swappable jewels and a straight line of this many of them.
constexpr int kMinFreeCells = 20;
constexpr int kMinRun = 4;
// Cells that may start empty below locks.
constexpr int kMaxEmptyStart = 14;
// The initial fill gives up after this many boards without a move.
constexpr int kFillTries = 31;

// One level map, decoded with the game's own SetCell.
struct Level {
  MapTable map{};
  bool IsCell(int x, int y) const { return x >= 0 && x < 7 && y >= 0 && y < 9 && map[x][y] >= 1; }
  Cell At(int x, int y) const { return GribManager::SetCell(map[x][y], x, y); }
  int Effect(int x, int y) const { return IsCell(x, y) ? At(x, y).CellEffect : 0; }
  // Highest lock of a column, 0 without one: the initial fill starts there.
  int FillStart(int x) const {
    for (int y = 8; y >= 0; --y)
      if (IsCell(x, y) && At(x, y).CellEffect == Cell::EFFECT_LOCK) return y;
    return 0;
  }
  bool Filled(int x, int y) const { return IsCell(x, y) && y >= FillStart(x); }
  bool Free(int x, int y) const { return Filled(x, y) && Effect(x, y) == 0; }
  bool HasNeighbourCell(int x, int y) const {
    return IsCell(x - 1, y) || IsCell(x + 1, y) || IsCell(x, y - 1) || IsCell(x, y + 1);
  }
};

int LongestFreeRun(const Level& l) {
  int best = 0;
  for (int y = 0; y < kGribRows; ++y)
    for (int x = 0, run = 0; x < kGribColumns; ++x) best = std::max(best, run = l.Free(x, y) ? run + 1 : 0);
  for (int x = 0; x < kGribColumns; ++x)
    for (int y = 0, run = 0; y < kGribRows; ++y) best = std::max(best, run = l.Free(x, y) ? run + 1 : 0);
  return best;
}

// Every lock and ice goes once a jewel beside it can be matched; each one gone may free the next.
bool BlockersCanAllGo(Level l) {
  for (bool changed = true; changed;) {
    changed = false;
    for (int x = 0; x < kGribColumns; ++x)
      for (int y = 0; y < kGribRows; ++y)
        if (l.Effect(x, y) != 0 &&
            (l.Free(x - 1, y) || l.Free(x + 1, y) || l.Free(x, y - 1) || l.Free(x, y + 1))) {
          l.map[x][y] = l.At(x, y).CellType;
          changed = true;
        }
  }
  for (int x = 0; x < kGribColumns; ++x)
    for (int y = 0; y < kGribRows; ++y)
      if (l.Effect(x, y) != 0) return false;
  return true;
}

// A six-colour initial fill the way the game draws it: column by column from the fill start up,
// no colour that completes a line with the two to the left or the two below.
using Jewels = std::array<std::array<int, 9>, 7>;
Jewels Fill(const Level& l, std::mt19937& rng) {
  Jewels j;
  for (auto& c : j) c.fill(-1);
  for (int x = 0; x < kGribColumns; ++x)
    for (int y = l.FillStart(x); y < kGribRows; ++y) {
      if (!l.IsCell(x, y)) continue;
      int c = 0;
      for (int i = 0; i < 101; ++i) {
        c = static_cast<int>(rng() % 6);
        bool row = x >= 2 && j[x - 1][y] == c && j[x - 2][y] == c;
        bool col = y >= 2 && j[x][y - 1] == c && j[x][y - 2] == c;
        if (!row && !col) break;
        c = 0;
      }
      j[x][y] = c;
    }
  return j;
}

// The game's move search: each jewel on a cell without effect tries the cells above, below, right
// and left (those without effect); an empty one ends its try. A try counts when the jewel would
// complete a line of three there, its own slot left out.
bool HasMove(const Level& l, const Jewels& j) {
  auto same = [&](int a, int b, int c) {
    return a >= 0 && a < 7 && b >= 0 && b < 9 && j[a][b] == c && l.Effect(a, b) == 0;
  };
  for (int x = 0; x < kGribColumns; ++x)
    for (int y = 0; y < kGribRows; ++y) {
      if (j[x][y] < 0 || l.Effect(x, y) != 0) continue;
      const int c = j[x][y];
      const int to[4][2] = {{x, y + 1}, {x, y - 1}, {x + 1, y}, {x - 1, y}};
      for (auto& t : to) {
        const int px = t[0], py = t[1];
        if (!l.IsCell(px, py) || l.Effect(px, py) != 0) continue;
        if (j[px][py] < 0) break;
        int row = 0, col = 0;
        for (int a = px - 1; a != x && same(a, py, c); --a) ++row;
        for (int a = px + 1; a != x && same(a, py, c); ++a) ++row;
        for (int b = py - 1; b != y && same(px, b, c); --b) ++col;
        for (int b = py + 1; b != y && same(px, b, c); ++b) ++col;
        if (row >= 2 || col >= 2) return true;
      }
    }
  return false;
}

bool ValidCode(int code) {
  static const std::set<int> kCodes = {0, 1, 2, 3, 4, 14, 15, 24, 25, 34, 35, 44, 45};
  return kCodes.count(code) > 0;
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class LevelContentTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Resources::ClearOverlays();
    Resources::SetSearchPath({LUSTRANE_SOURCE_DIR "/resources"});
    levels_.clear();
    for (int n = 1; n <= kLevels; ++n) {
      auto map = GribManager::MapReader(std::to_string(n));
      levels_.push_back({map.value_or(MapTable{})});
      read_.push_back(map.has_value());
    }
  }
  static void TearDownTestSuite() { Resources::SetSearchPath(Resources::DefaultSearchPath()); }
  static inline std::vector<Level> levels_;
  static inline std::vector<bool> read_;
};

TEST_F(LevelContentTest, EveryLevelMapAndTheClassicMapRead) {
  for (int n = 1; n <= kLevels; ++n) EXPECT_TRUE(read_[n - 1]) << "level " << n;
  EXPECT_TRUE(GribManager::MapReader("classic"));
}

TEST_F(LevelContentTest, FilesAreNineLinesOfSevenCommaSeparatedCodes) {
  std::vector<std::string> names = {"classic"};
  for (int n = 1; n <= kLevels; ++n) names.push_back(std::to_string(n));
  for (const auto& name : names) {
    std::string text = ReadFile(fs::path(LUSTRANE_SOURCE_DIR) / "resources/Maps" / (name + ".txt"));
    ASSERT_FALSE(text.empty()) << name;
    ASSERT_EQ(text.back(), '\n') << name;
    EXPECT_EQ(text.find('\r'), std::string::npos) << name;
    std::istringstream lines(text);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
      ++count;
      EXPECT_EQ(std::count(line.begin(), line.end(), ','), 6) << name << " line " << count;
      EXPECT_EQ(line.find_first_not_of("0123456789,"), std::string::npos) << name << " line " << count;
    }
    EXPECT_EQ(count, 9) << name;
  }
}

TEST_F(LevelContentTest, EveryLevelKeepsTheRules) {
  for (int n = 1; n <= kLevels; ++n) {
    const Level& l = levels_[n - 1];
    int layered = 0, freeCells = 0, emptyStart = 0;
    for (int x = 0; x < kGribColumns; ++x) {
      int top = -1;
      for (int y = 0; y < kGribRows; ++y)
        if (l.IsCell(x, y)) top = y;
      for (int y = 0; y < kGribRows; ++y) {
        EXPECT_TRUE(ValidCode(l.map[x][y])) << "level " << n << " code " << l.map[x][y];
        if (!l.IsCell(x, y)) continue;
        Cell c = l.At(x, y);
        EXPECT_TRUE(c.CellType >= 1 && c.CellType <= 4) << "level " << n;
        EXPECT_TRUE(c.CellEffect == Cell::EFFECT_NONE || c.CellEffect == Cell::EFFECT_LOCK || c.CellEffect == Cell::EFFECT_ICE) << "level " << n;
        if (c.CellEffect != Cell::EFFECT_NONE) {
          EXPECT_TRUE(l.HasNeighbourCell(x, y)) << "level " << n << " lonely effect";
        }
        if (c.CellEffect == Cell::EFFECT_LOCK) {
          EXPECT_NE(y, top) << "level " << n << ": a lock on a column's top cell";
        }
        layered += c.CellType >= 2;
        freeCells += l.Free(x, y);
        emptyStart += !l.Filled(x, y);
      }
    }
    EXPECT_GE(layered, 1) << "level " << n << " can never show the star";
    EXPECT_GE(freeCells, kMinFreeCells) << "level " << n;
    EXPECT_GE(LongestFreeRun(l), kMinRun) << "level " << n;
    EXPECT_LE(emptyStart, kMaxEmptyStart) << "level " << n;
    EXPECT_TRUE(BlockersCanAllGo(l)) << "level " << n << " has a lock or ice that can never go";
  }
}

TEST_F(LevelContentTest, SixColourFillsLeaveAMove) {
  std::mt19937 rng(20240917);
  int firstTries = 0, firstWithMove = 0;
  for (int n = 1; n <= kLevels; ++n) {
    const Level& l = levels_[n - 1];
    int tries = 0;
    bool moved = false;
    while (!moved && tries < kFillTries) moved = HasMove(l, Fill(l, rng)), ++tries;
    EXPECT_TRUE(moved) << "level " << n << " would be skipped as unplayable";
    ++firstTries;
    firstWithMove += tries == 1 && moved;
  }
  // Most boards must have a move at once, or play keeps stopping for reshuffles.
  EXPECT_GE(firstWithMove, firstTries * 9 / 10);
}

TEST_F(LevelContentTest, ClassicMapIsAllPlainCells) {
  auto map = GribManager::MapReader("classic");
  ASSERT_TRUE(map);
  for (int x = 0; x < kGribColumns; ++x)
    for (int y = 0; y < kGribRows; ++y) {
      ASSERT_GE((*map)[x][y], 1);
      Cell c = GribManager::SetCell((*map)[x][y], x, y);
      EXPECT_EQ(c.CellType, 1);
      EXPECT_EQ(c.CellEffect, 0);
    }
}

TEST_F(LevelContentTest, FirstLevelsTeachOneThingAtATime) {
  // First level showing each idea, and what else it shows.
  auto first = [&](auto has) {
    for (int n = 1; n <= kLevels; ++n)
      if (has(levels_[n - 1])) return n;
    return kLevels + 1;
  };
  auto count = [](const Level& l, auto pred) {
    int k = 0;
    for (int x = 0; x < kGribColumns; ++x)
      for (int y = 0; y < kGribRows; ++y) k += pred(l, x, y);
    return k;
  };
  auto ice = [&](const Level& l) { return count(l, [](const Level& v, int x, int y) { return v.Effect(x, y) == 5; }); };
  auto locks = [&](const Level& l) { return count(l, [](const Level& v, int x, int y) { return v.Effect(x, y) == 4; }); };
  auto holes = [&](const Level& l) { return count(l, [](const Level& v, int x, int y) { return !v.IsCell(x, y); }); };
  const int firstIce = first([&](const Level& l) { return ice(l) > 0; });
  const int firstLock = first([&](const Level& l) { return locks(l) > 0; });
  const int firstHole = first([&](const Level& l) { return holes(l) > 0; });
  EXPECT_GT(firstIce, 5);
  EXPECT_GT(firstLock, firstIce);
  EXPECT_GT(firstHole, firstLock);
  EXPECT_LE(firstHole, 100);
  EXPECT_EQ(locks(levels_[firstIce - 1]) + holes(levels_[firstIce - 1]), 0);
  EXPECT_EQ(ice(levels_[firstLock - 1]) + holes(levels_[firstLock - 1]), 0);
  EXPECT_EQ(ice(levels_[firstHole - 1]) + locks(levels_[firstHole - 1]), 0);
}

TEST_F(LevelContentTest, LaterWorldsAskMore) {
  auto breaks = [](const Level& l) {
    int b = 0;
    for (int x = 0; x < kGribColumns; ++x)
      for (int y = 0; y < kGribRows; ++y)
        if (l.IsCell(x, y)) b += l.At(x, y).CellType - 1;
    return b;
  };
  // A layer counts more where fewer lines of three pass over its cell: later worlds ask more
  // through thin outlines as much as through deeper ones.
  auto weighted = [](const Level& l) {
    double sum = 0;
    for (int x = 0; x < kGribColumns; ++x)
      for (int y = 0; y < kGribRows; ++y) {
        if (!l.IsCell(x, y)) continue;
        int lines = 0;
        for (int s = -2; s <= 0; ++s) {
          bool row = true, column = true;
          for (int k = s; k < s + 3; ++k) row &= l.IsCell(x + k, y), column &= l.IsCell(x, y + k);
          lines += row + column;
        }
        sum += (l.At(x, y).CellType - 1) / (1.0 + lines);
      }
    return sum;
  };
  auto median = [&](int from, int to) {
    std::vector<double> v;
    for (int n = from; n <= to; ++n) v.push_back(weighted(levels_[n - 1]));
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  for (int w = 1; w <= 10; ++w) {
    int b = (w - 1) * kWorld;
    EXPECT_GT(median(b + 401, b + 500), median(b + 1, b + 100)) << "world " << w;
    if (w > 1) {
      EXPECT_GE(median(b + 1, b + 500), median(b - kWorld + 1, b)) << "world " << w;
    }
  }
  // Waves, not a straight line: every world has levels easier than the one before.
  for (int w = 1; w <= 10; ++w) {
    int drops = 0;
    for (int n = (w - 1) * kWorld + 2; n <= w * kWorld; ++n) drops += breaks(levels_[n - 1]) < breaks(levels_[n - 2]);
    EXPECT_GE(drops, kWorld / 10) << "world " << w;
  }
}

#ifdef LUSTRANE_LEVELGEN
// Runs the generator into a folder, with no shell in between.
int RunGenerator(const fs::path& out) {
  std::string exe = LUSTRANE_LEVELGEN, flag = "--out", dir = out.string();
  char* argv[] = {exe.data(), flag.data(), dir.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> ShippedFiles() {
  std::vector<std::string> files = {"mappos.csv", "Maps/classic.txt"};
  for (int n = 1; n <= kLevels; ++n) files.push_back("Maps/" + std::to_string(n) + ".txt");
  return files;
}

TEST(LevelGeneratorTest, SameSeedSameFilesAndTheyAreTheShippedOnes) {
  const fs::path base = fs::temp_directory_path() / ("levelgen-test-" + std::to_string(getpid()));
  fs::remove_all(base);
  const fs::path a = base / "a", b = base / "b";
  ASSERT_EQ(RunGenerator(a), 0);
  ASSERT_EQ(RunGenerator(b), 0);
  const fs::path shipped = fs::path(LUSTRANE_SOURCE_DIR) / "resources";
  int mapFiles = 0;
  for (const auto& e : fs::directory_iterator(a / "Maps")) mapFiles += e.is_regular_file();
  EXPECT_EQ(mapFiles, kLevels + 1);
  for (const std::string& f : ShippedFiles()) {
    std::string first = ReadFile(a / f);
    ASSERT_FALSE(first.empty()) << f;
    ASSERT_EQ(first, ReadFile(b / f)) << f << " differs between two runs";
    ASSERT_EQ(first, ReadFile(shipped / f)) << f << " differs from the shipped file";
  }
  fs::remove_all(base);
}
#endif

}  // namespace

// The shipped table of level-button positions on the ten world maps.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/res/Resources.h"

namespace {

// Loads mappos.csv once for the whole suite and checks its 5000 button positions as ten stretches
// of 500 consecutive rows, one stretch per world. The loader keeps one row for each line after the
// header and marks a row it cannot parse with level -1, so a bad line fails the row-order test
// instead of stopping the load. The tests look rows up by level number, which works only with row
// n at index n - 1, so each asserts the row count before it indexes.
constexpr int kLevels = 5000;
constexpr int kWorld = 500;
constexpr double kMinStep = 0.8;  // consecutive buttons
constexpr double kMinGap = 0.6;   // any two buttons of a world

struct Row {
  int level;
  float x, y;
  std::string text;  // the row as written
};

class MapPosTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Resources::ClearOverlays();
    Resources::SetSearchPath({LUSTRANE_SOURCE_DIR "/resources"});
    rows_.clear();
    auto path = Resources::Find("mappos.csv");
    // Without the file the loader returns here with rows_ empty, and the row-count check in each
    // test stops it before it indexes.
    ASSERT_TRUE(path);
    std::ifstream in(*path, std::ios::binary);
    std::getline(in, header_);
    std::string line;
    while (std::getline(in, line)) {
      Row r{};
      r.text = line;
      std::istringstream s(line);
      std::string level, x, y, extra;
      std::getline(s, level, ',');
      std::getline(s, x, ',');
      std::getline(s, y, ',');
      if (std::getline(s, extra, ',')) r.level = -1;  // a fourth field is an error
      size_t used = 0;
      try {
        if (r.level == 0) r.level = std::stoi(level, &used);
        // stoi and stof stop at the first character they cannot use, so the count read must equal
        // the field's length: "12a" gives 12 but is marked -1.
        if (used != level.size()) r.level = -1;
        r.x = std::stof(x, &used);
        if (used != x.size()) r.level = -1;
        r.y = std::stof(y, &used);
        if (used != y.size()) r.level = -1;
      } catch (const std::exception&) {
        // Empty or non-numeric fields throw, as do numbers out of range; the row is still stored,
        // so later rows keep their index.
        r.level = -1;
      }
      rows_.push_back(r);
    }
  }
  static const Row& Level(int n) { return rows_[n - 1]; }
  static double Dist(const Row& a, const Row& b) { return std::hypot(a.x - b.x, a.y - b.y); }
  static void TearDownTestSuite() { Resources::SetSearchPath(Resources::DefaultSearchPath()); }
  static inline std::string header_;
  static inline std::vector<Row> rows_;
};

TEST_F(MapPosTest, OneRowPerLevelInOrder) {
  EXPECT_EQ(header_, "level,x,y");
  ASSERT_EQ(rows_.size(), static_cast<size_t>(kLevels));
  for (int n = 1; n <= kLevels; ++n) EXPECT_EQ(Level(n).level, n) << rows_[n - 1].text;
}

TEST_F(MapPosTest, TellingRows) {
  struct Case { int level; float x, y; };
  const Case cases[] = {
      {1, 0.71f, -3.2f},        {2, -0.15f, -3.06f},    {3, -0.827f, -2.625f},  {500, -0.15f, 203.14f},
      {501, 0.3646f, -1.73f},   {1000, 0.3229f, 558.36f}, {1001, 0.95f, -3.37f},  {1500, 0.39f, 274.28f},
      {1501, 0.099f, -0.373f},  {2000, 0.26f, 303.76f}, {2001, -0.74f, -1.77f},  {2500, 0.83f, 452.63f},
      {3001, 0.753f, -1.77f},   {3500, -0.27f, 447.85f},
  };
  ASSERT_EQ(rows_.size(), static_cast<size_t>(kLevels));
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(Level(c.level).x, c.x) << "level " << c.level;
    EXPECT_FLOAT_EQ(Level(c.level).y, c.y) << "level " << c.level;
  }
}

TEST_F(MapPosTest, CopiedWorldsWalkTheSamePath) {
  ASSERT_EQ(rows_.size(), static_cast<size_t>(kLevels));
  struct Copy { int world, from; };
  const Copy copies[] = {{6, 4}, {9, 4}, {8, 5}, {10, 7}};
  for (const Copy& c : copies)
    for (int i = 1; i <= kWorld; ++i) {
      // World 6 button 1 is row 2501 and is compared with world 4 button 1, row 1501. Equality is
      // exact, with no tolerance.
      const Row& a = Level((c.world - 1) * kWorld + i);
      const Row& b = Level((c.from - 1) * kWorld + i);
      EXPECT_EQ(a.x, b.x) << "world " << c.world << " button " << i;
      EXPECT_EQ(a.y, b.y) << "world " << c.world << " button " << i;
    }
  // The worlds with paths of their own do not share them.
  const int own[] = {1, 2, 3, 4, 5, 7};
  // The a < b test takes each pair once and skips a world against itself; button 250, halfway
  // along, stands for the path.
  for (int a : own)
    for (int b : own)
      if (a < b) {
        EXPECT_NE(Level((a - 1) * kWorld + 250).y, Level((b - 1) * kWorld + 250).y);
      }
}

TEST_F(MapPosTest, PathsClimbInsideTheirBounds) {
  ASSERT_EQ(rows_.size(), static_cast<size_t>(kLevels));
  // Highest camera height of each world: its last button must stay below it.
  const float cameraLimit[10] = {210, 573, 288.42209f, 314.46f, 463, 314.46f, 463, 463, 314.46f, 463};
  for (int w = 1; w <= 10; ++w) {
    const int b = (w - 1) * kWorld;
    EXPECT_GE(Level(b + 1).y, -3.4f) << "world " << w;
    EXPECT_LE(Level(b + 1).y, -0.3f) << "world " << w;
    EXPECT_GE(Level(b + kWorld).y, 203.f) << "world " << w;
    EXPECT_LE(Level(b + kWorld).y, 559.f) << "world " << w;
    for (int i = 1; i <= kWorld; ++i) {
      const Row& r = Level(b + i);
      EXPECT_GE(r.x, -2.2f) << r.text;
      EXPECT_LE(r.x, 2.3f) << r.text;
      EXPECT_LT(r.y, cameraLimit[w - 1]) << r.text;
      if (i > 1) {
        // Strictly rising heights make the last button the highest of its world. The first button
        // is left out, as the row before it belongs to another world.
        EXPECT_GT(r.y, Level(b + i - 1).y) << r.text;
      }
    }
  }
}

TEST_F(MapPosTest, ButtonsNeverCrowdEachOther) {
  ASSERT_EQ(rows_.size(), static_cast<size_t>(kLevels));
  for (int w = 1; w <= 10; ++w) {
    const int b = (w - 1) * kWorld;
    for (int i = 1; i <= kWorld; ++i) {
      if (i < kWorld) {
        EXPECT_GE(Dist(Level(b + i), Level(b + i + 1)), kMinStep) << "world " << w << " button " << i;
      }
      // Starts two ahead because the direct neighbour was just held to the wider kMinStep.
      for (int j = i + 2; j <= kWorld; ++j)
        EXPECT_GE(Dist(Level(b + i), Level(b + j)), kMinGap) << "world " << w << " buttons " << i << ", " << j;
    }
  }
}

}  // namespace

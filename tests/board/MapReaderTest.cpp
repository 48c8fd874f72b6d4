/*
 * Checks how a map's text becomes a table indexed by column and row, and how a single map code
 * splits into a cell's type and effect. The fixture feeds each text to the reader through a
 * resource overlay and collects the warnings logged on the way. Well-formed texts must yield the
 * expected values; malformed ones must yield no table. The last test needs no fixture, since it
 * decodes codes directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/GribManager.h"
#include "platform/engine/Log.h"
#include "platform/res/Resources.h"

namespace {

// A board whose every code tells where it stands: 100 * (x + 1) + y, written top row first.
int Code(int x, int y) { return 100 * (x + 1) + y; }

// Rows go out from y = 8 down to 0, so with commas the first line is 108,208,...,708 and the last
// is 100,200,...,700. A swapped axis or a flipped row therefore shows up as a wrong number.
std::string Board(char sep, const std::string& eol) {
  std::string text;
  for (int y = 8; y >= 0; --y) {
    for (int x = 0; x < kGribColumns; ++x) {
      if (x > 0) text += sep;
      text += std::to_string(Code(x, y));
    }
    text += eol;
  }
  return text;
}

class MapReaderTest : public ::testing::Test {
 protected:
  // The empty search path leaves overlays as the source of maps, so no map on disk can stand in
  // for a test's text.
  void SetUp() override {
    Resources::ClearOverlays();
    Resources::SetSearchPath({});
    Log::SetEcho(false);
    Log::SetListener([this](Log::Level level, std::string_view line) {
      if (level == Log::Level::Warn) warnings.emplace_back(line);
    });
  }
  // The listener captures this fixture, so it has to be dropped before the fixture is destroyed.
  // The other settings are global too and would leak into later tests.
  void TearDown() override {
    Log::SetListener(nullptr);
    Log::SetEcho(true);
    Resources::ClearOverlays();
    Resources::SetSearchPath(Resources::DefaultSearchPath());
  }
  // Each call replaces the overlay of the one before, so a test can read many texts in turn.
  std::optional<MapTable> Read(const std::string& text) {
    Resources::SetOverlay("Maps/t", text);
    return GribManager::MapReader("t");
  }
  std::vector<std::string> warnings;
};

TEST_F(MapReaderTest, SeparatorsAndLineEndingsGiveTheSameTable) {
  struct Case { const char* what; std::string text; };
  const std::vector<Case> cases = {
      {"comma LF", Board(',', "\n")},
      {"comma CR LF", Board(',', "\r\n")},
      {"tab LF", Board('\t', "\n")},
      {"tab CR LF", Board('\t', "\r\n")},
      {"no final line feed", Board(',', "\n").substr(0, Board(',', "\n").size() - 1)},
  };
  for (const auto& c : cases) {
    auto map = Read(c.text);
    ASSERT_TRUE(map) << c.what;
    for (int x = 0; x < kGribColumns; ++x)
      for (int y = 0; y < kGribRows; ++y) EXPECT_EQ((*map)[x][y], Code(x, y)) << c.what << " at " << x << "," << y;
  }
  EXPECT_TRUE(warnings.empty());
}

TEST_F(MapReaderTest, BlanksAroundDigitsAreAllowed) {
  std::string text = Board(',', "\n");
  // Pad the first row's values with spaces: " 108 , 208 ,...".
  std::string padded;
  for (char c : text.substr(0, text.find('\n'))) padded += c == ',' ? std::string(" , ") : std::string(1, c);
  // The line feed comes from the remaining text, so the first line ends in blank, CR, LF after its
  // last value.
  padded = " " + padded + " \r" + text.substr(text.find('\n'));
  auto map = Read(padded);
  ASSERT_TRUE(map);
  for (int x = 0; x < kGribColumns; ++x) EXPECT_EQ((*map)[x][8], Code(x, 8));
}

TEST_F(MapReaderTest, FirstLineIsTheTopRowLeftToRight) {
  std::string text = "7,1,1,1,1,1,2\n";
  // Seven middle rows plus the first and last line make the nine rows of a board.
  for (int i = 0; i < kGribColumns; ++i) text += "1,1,1,1,1,1,1\n";
  text += "3,1,1,1,1,1,4\n";
  auto map = Read(text);
  ASSERT_TRUE(map);
  EXPECT_EQ((*map)[0][8], 7);
  EXPECT_EQ((*map)[6][8], 2);
  EXPECT_EQ((*map)[0][0], 3);
  EXPECT_EQ((*map)[6][0], 4);
}

TEST_F(MapReaderTest, ReadsOnlyTheFirst63Tokens) {
  const std::vector<std::string> tails = {"", "\n", "999\n", "1,2,3\nrubbish,,\t\n", "10\n"};
  for (const auto& tail : tails) {
    std::string text = Board(',', "\n");
    text.pop_back();  // the 63rd token ends at the first character of the tail
    // The comma closes the 63rd token. What follows would be refused inside the board, such as the
    // code 10, yet must not matter here.
    text += tail.empty() ? "" : "," + tail;
    auto map = Read(text);
    ASSERT_TRUE(map) << "tail '" << tail << "'";
    EXPECT_EQ((*map)[6][0], Code(6, 0));
    EXPECT_EQ((*map)[0][8], Code(0, 8));
  }
}

TEST_F(MapReaderTest, BadFilesFailWithALogLine) {
  std::string full = Board(',', "\n");
  std::string tabLine = Board('\t', "\n");
  tabLine.insert(tabLine.find('\n'), "\t");  // first line ends in TAB, LF: an empty 8th token
  std::string shortFile = full.substr(0, full.rfind(',')) + "\n";  // 62 values
  std::string word = full;
  // 208 is the second value of the first line, Code(1, 8), so each replacement spoils one token
  // well inside the 63 that are read.
  word.replace(word.find("208"), 3, "2x8");
  std::string empty = full;
  empty.replace(empty.find("208"), 3, "");
  std::string huge = full;
  huge.replace(huge.find("208"), 3, "99999999999");
  std::string ten = full;
  ten.replace(ten.find("208"), 3, "10");
  std::string gap = full;
  gap.replace(gap.find("208"), 3, "2 8");
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"line ending in tab", tabLine}, {"62 values", shortFile}, {"empty file", ""},
      {"letter in a value", word},     {"empty value", empty},   {"out of 32-bit range", huge},
      {"code 10", ten},                {"blank inside a value", gap},
  };
  for (const auto& [what, text] : cases) {
    // Warnings pile up over the whole test, so they are cleared to count exactly one for each bad
    // text.
    warnings.clear();
    EXPECT_FALSE(Read(text)) << what;
    EXPECT_EQ(warnings.size(), 1u) << what;
  }
}

TEST_F(MapReaderTest, MissingResourceFails) {
  EXPECT_FALSE(GribManager::MapReader("no-such-map"));
  EXPECT_FALSE(warnings.empty());
}

TEST_F(MapReaderTest, HolesAndNegativeCodesAreKeptAsRead) {
  // The third and fourth values are the two ends of the 32-bit range, the largest magnitudes that
  // must still be accepted.
  std::string text = "0,-1,-2147483648,2147483647,45,7,14\n";
  for (int i = 0; i < 8; ++i) text += "1,1,1,1,1,1,1\n";
  auto map = Read(text);
  ASSERT_TRUE(map);
  EXPECT_EQ((*map)[0][8], 0);
  EXPECT_EQ((*map)[1][8], -1);
  EXPECT_EQ((*map)[2][8], INT32_MIN);
  EXPECT_EQ((*map)[3][8], INT32_MAX);
}

// From 10 up, the last digit is the effect and the digits before it the type: 25 gives 2 and 5,
// 123 gives 12 and 3. A single digit is a type with effect 0, so 7 is not effect 7.
TEST(SetCellTest, DecodesTypeEffectAndPosition) {
  struct Case { int code, type, effect; };
  const Case cases[] = {
      {1, 1, 0}, {3, 3, 0}, {7, 7, 0}, {9, 9, 0}, {11, 1, 1}, {14, 1, 4},
      {25, 2, 5}, {45, 4, 5}, {40, 4, 0}, {99, 9, 9}, {123, 12, 3},
  };
  for (const auto& c : cases) {
    Cell cell = GribManager::SetCell(c.code, 3, 6);
    EXPECT_EQ(cell.CellType, c.type) << c.code;
    EXPECT_EQ(cell.CellEffect, c.effect) << c.code;
    EXPECT_EQ(cell.CellPosition.x, 3.f);
    EXPECT_EQ(cell.CellPosition.y, 6.f);
  }
}

}  // namespace

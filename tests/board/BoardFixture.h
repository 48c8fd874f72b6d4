#pragma once
// Builds the play scene headless on a map given as text, places boards from rows of tokens
// (see board/BoardScript.h), plays touches through the real input path and checks the board
// tables after every frame.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "board/JewelObj.h"
#include "platform/backend/headless/Harness.h"

class BoardFixture : public ::testing::Test {
 public:
  /// Nine rows of map codes, top row first, blanks between codes.
  using MapRows = std::vector<std::string>;
  /// A board position (x, y).
  using Pos = std::pair<int, int>;

 protected:
  /// A 7 x 9 map of plain cells.
  static MapRows FullMap();
  /// A map with one code changed.
  static MapRows With(MapRows map, int x, int y, int code);
  /// A board of five colours (1..5) with no line and no move: c = 1 + (x + 2y) mod 5.
  static int Filler(int x, int y);

  void TearDown() override;

  /// Builds the play scene on `map` for `level` (classic mode when `classic`) and runs until
  /// the board is in play (1.6 s). The level list is loaded and MapPlayer is its record. Level 1
  /// would freeze the clock for its help panel, so tests play level 2 unless told.
  void Open(const MapRows& map, int level = 2, bool classic = false, uint64_t seed = 1);
  /// The same, stopping right after the frame that loads the scene.
  void Start(const MapRows& map, int level = 2, bool classic = false, uint64_t seed = 1);
  /// Fills every cell with the no-move filler, then places `rows` over it ("?" keeps the filler).
  void PlaceOverFiller(const std::vector<std::string>& rows);
  /// One token at one cell.
  struct Mark {
    int x, y;
    std::string token;
  };
  /// Fills every cell with the filler, then places the marks over it.
  void PlaceOverFiller(const std::vector<Mark>& marks);
  /// Places rows as they stand.
  void Place(const std::vector<std::string>& rows);
  /// The board as rows of tokens, top row first.
  std::vector<std::string> Board() const;
  std::string Token(int x, int y) const;
  /// The jewel in slot (x, y), or nullptr.
  JewelObj* At(int x, int y) const;

  /// Presses at the centre of cell (x, y) and releases at the centre of (x + dx, y + dy).
  void Swipe(int x, int y, int dx, int dy);
  /// Presses and releases at the centre of cell (x, y).
  void Tap(int x, int y);
  /// Frames of 1/60 s.
  void Step(int frames = 1);
  void Run(float seconds);
  /// Steps until `done` (checked before each frame); false after `maxSeconds`.
  bool RunUntil(const std::function<bool()>& done, float maxSeconds);
  /// The next refill jewels take these colours (and, in level mode, are not time jewels).
  void QueueRefill(const std::vector<int>& colours);
  /// Presses and releases at the centre of a UI element.
  void PressUI(GameObject* element);
  /// The slots of a list of jewels, in list order.
  static std::vector<Pos> Positions(const JewelList& list);
  /// The clip the jewel's body plays, "" when none.
  static std::string BodyClip(JewelObj* j);
  /// Whether obj exists and is itself active.
  static bool Shown(GameObject* obj);
  /// Jewels in the table; only those of `type` when it is 0 or more.
  static int CountJewels(int type = -1);
  /// Cells the board was built with.
  static int CountCells();
  /// Jewel objects that are not in their own slot, or not drawn on it (empty when all are).
  static std::vector<std::string> StrayJewels();

  /// Seconds since Open returned.
  float Elapsed() const { return static_cast<float>(frames_) / 60.f; }
  int Frames() const { return frames_; }

  std::unique_ptr<Harness> h;
  bool classic_ = false;

 private:
  int frames_ = 0;
  bool reported_ = false;
};

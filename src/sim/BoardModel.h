#pragma once
// A plain copy of the board tables that bots and benchmarks can try swaps on without touching
// the scene: jewel type and power per slot, cell layers and effects, holes.
#include <array>
#include <cstdint>
#include <vector>

#include "board/Cell.h"
#include "board/Grib.h"
#include "board/Jewel.h"

struct BoardModel {
  static constexpr int W = kGribColumns, H = kGribRows;
  static constexpr int8_t kEmpty = -1, kMagic = Jewel::TYPE_MAGIC, kStar = Jewel::TYPE_STAR;
  static constexpr int8_t kNoEffect = ::Cell::EFFECT_NONE, kLock = ::Cell::EFFECT_LOCK;

  struct Slot {
    int8_t type = kEmpty;  ///< colour 0..6, 8 magic, 99 star, -1 no jewel
    int8_t power = 0;      ///< 0 or a power code (1 bomb, 2 row, 3 column, 4 time, 8 magic)
  };
  std::array<std::array<Slot, H>, W> jewel{};
  /// 0 hole, 1 plain, n >= 2 a cell with n - 1 layers left.
  std::array<std::array<int8_t, H>, W> cellType{};
  /// 0 none, 4 lock, 5 ice.
  std::array<std::array<int8_t, H>, W> effect{};

  /// The live board of the play scene.
  static BoardModel FromScene();
  bool On(int x, int y) const { return x >= 0 && x < W && y >= 0 && y < H; }
  bool Cell(int x, int y) const { return On(x, y) && cellType[x][y] > 0; }

  /// A swap of the jewel at (x1, y1) with its neighbour (x2, y2).
  struct Move {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const Move&) const = default;
  };
  /// What a swap the swap rule accepts would break at once (no cascades).
  struct Outcome {
    int n1 = 0, n2 = 0;                ///< run sizes of each jewel at its new place (0 when none)
    std::vector<std::array<int, 2>> broken;  ///< slots whose jewels break
    int colourClear = -1;              ///< colour a magic jewel clears, -1 none
    bool magicMagic = false;
  };

  /// The run size the jewel at `from` (of `type`) would make standing at `at`: 1 + the line
  /// lengths of 2 or more through `at`, never counting `from`; scans stop at empty slots,
  /// other types and cells with an effect. Lines go into `out` when given.
  int RunAt(int fx, int fy, int ax, int ay, int type, std::vector<std::array<int, 2>>* out = nullptr) const;
  /// Whether that run reaches 3 (RunAt(...) >= 3), told from the two slots each way.
  bool MakesRun(int fx, int fy, int ax, int ay, int type) const;
  /// The swap rule: true when the swap is accepted; fills `out` when given.
  bool Accepts(const Move& m, Outcome* out = nullptr) const;
  /// Every accepted swap of neighbours, each pair once, in scan order.
  std::vector<Move> AcceptedMoves() const;
  /// Whether there is any accepted swap (AcceptedMoves() not empty), found without listing them.
  bool HasAcceptedMove() const;
  /// The move finder's first move in its scan order (column by column, bottom up; above,
  /// below, right, left), as the game's own search finds it; false when none.
  bool FirstMove(Move& out) const;
  /// Number of layered cells.
  int Layered() const;
  /// The star's slot, or false.
  bool Star(int& x, int& y) const;
};

#pragma once
// The board outlines levels are built on: hand-drawn, each with a family and a complexity.
#include <string>
#include <vector>

#include "Board.h"

namespace levelgen {

enum class Family { Plain, Symmetric, Frame, Diagonal, Islands };

struct Shape {
  std::string name;
  Family family;
  /// 0 = the full board … 5 = the hardest outline to play on.
  int complexity;
  /// Nine rows, top row first; '#' is a cell, '.' a hole.
  std::vector<std::string> rows;
  /// The outline may also be used upside down.
  bool flips;
  /// The outline is not left-right symmetric and may be used mirrored.
  bool mirrors;
  /// Most cells sit in thin bars: kept for levels whose win rate is set by the estimate.
  bool thin = false;
};

/// Every outline of the library.
const std::vector<Shape>& AllShapes();

/// A board of plain cells on the outline, optionally upside down and/or mirrored.
Board ShapeBoard(const Shape& shape, bool flipped, bool mirrored);

/// Cell mask of a board: true where a cell is.
using Mask = std::array<std::array<bool, kH>, kW>;
Mask CellMask(const Board& board);

}  // namespace levelgen

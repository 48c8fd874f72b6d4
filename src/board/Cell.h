#pragma once
// One board cell as built from a map code: its layers, where it is, and what sits on it.
#include <cstdint>

#include "platform/engine/Math.h"

/// Plain data kept by a cell's CellObj.
struct Cell {
  /// 1 = plain cell; n >= 2 = a cell that still has n - 1 layers to clear.
  int32_t CellType = 1;
  /// (x, y) of the cell, whole numbers.
  Vector2 CellPosition;
  /// 0 = none, 4 = lock, 5 = ice; other non-zero values are drawn but do nothing.
  int32_t CellEffect = 0;
};

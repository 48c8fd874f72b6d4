#pragma once
// One board cell as built from a map code: its layers, where it is, and what sits on it.
#include <cstdint>

#include "platform/engine/Math.h"

/// Plain data kept by a cell's CellObj.
struct Cell {
  /// CellEffect codes that act; other non-zero codes are drawn but do nothing.
  static constexpr int32_t EFFECT_NONE = 0;
  static constexpr int32_t EFFECT_LOCK = 4;
  static constexpr int32_t EFFECT_ICE = 5;

  /// 1 = plain cell; n >= 2 = a cell that still has n - 1 layers to clear.
  int32_t CellType = 1;
  /// (x, y) of the cell, whole numbers.
  Vector2 CellPosition;
  /// EFFECT_NONE, EFFECT_LOCK, EFFECT_ICE, or a code that is only drawn.
  int32_t CellEffect = EFFECT_NONE;
};

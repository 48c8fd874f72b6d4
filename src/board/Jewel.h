#pragma once
// One jewel as the board logic sees it: colour or kind, slot, power.
#include <cstdint>

#include "platform/engine/Math.h"

/// Plain data kept by a jewel's JewelObj.
struct Jewel {
  /// JewelType of the colour-clearing magic jewel.
  static constexpr int32_t TYPE_MAGIC = 8;
  /// JewelType of the star jewel brought down in level mode.
  static constexpr int32_t TYPE_STAR = 99;

  /// 0..6 colour (index into the jewel sprites), TYPE_MAGIC or TYPE_STAR.
  int32_t JewelType = 0;
  /// (x, y) of the slot that holds the jewel, whole numbers.
  Vector2 JewelPosition;
  /// 0 plain; otherwise a GameController::Power value.
  int32_t JewelPower = 0;
};

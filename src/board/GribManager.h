#pragma once
// Reads a level map and decodes its codes into cells. The grid building itself grows here.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "board/Cell.h"

/// 7 x 9 map codes indexed [x][y]; x = 0..6 left to right, y = 0..8 bottom to top.
using MapTable = std::array<std::array<int32_t, 9>, 7>;

class GribManager {
 public:
  /// Loads "Maps/" + mapName and returns its 63 codes, or nothing (after a log line) when the
  /// resource is missing, short, holds a token that is not an integer, or holds the code 10.
  static std::optional<MapTable> MapReader(const std::string& mapName);
  /// The cell a map code >= 1 stands for, at (x, y).
  static Cell SetCell(int code, int x, int y);
};

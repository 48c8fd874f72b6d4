#pragma once
// Boards written as text, for tests, scenarios and the simulator. Nine rows, top row first,
// seven tokens a row separated by blanks:
//   "."  no jewel            "0".."6"  a jewel of that colour      "M"  magic jewel
//   "S"  the star            suffix "b" bomb, "r" row lightning, "c" column lightning,
//   "?"  keep what is there         "t" time (as in "3b")
// A dump also writes "#" for a hole. Jewels are placed through the spawner's own creation
// paths, so they look and behave as in play.
#include <string>
#include <vector>

#include "platform/engine/Math.h"

class BoardScript {
 public:
  /// Places the jewels; returns "" or what is wrong with the rows (nothing is changed then).
  static std::string Place(const std::vector<std::string>& rows);
  /// The board as nine rows in the same tokens, "#" for holes.
  static std::vector<std::string> Dump();
  /// One token of the dump for slot (x, y).
  static std::string TokenAt(int x, int y);
  /// Screen pixel (y up) of the centre of cell (x, y).
  static Vector2 CellScreenPoint(int x, int y);
  /// What is wrong with the board tables: a jewel off the cells, the two jewel tables
  /// disagreeing, a jewel whose position is not its slot, cell tables not matching the map.
  static std::vector<std::string> CheckInvariants();
};

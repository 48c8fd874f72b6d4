#pragma once
// Builds one level map to a target by combining an outline with layer, ice and lock patterns.
#include <cstdint>
#include <deque>
#include <string>

#include "Board.h"
#include "Curve.h"

namespace levelgen {

struct Design {
  Board board;
  std::string outline; // outline name
  std::string shape;   // outline name with its flips
  std::string layers;  // layer pattern name
  std::string ice;     // ice pattern name, empty when none
  std::string locks;   // lock pattern name, empty when none
  double moveRate = 0;
};

/// What the last few levels used, so neighbours do not look alike.
struct Recent {
  std::deque<std::string> shapes;
  std::deque<std::string> layers;
  void Add(const Design& d);
};

/// Designs level `level` to its target; fails (returns false) only when no candidate keeps the rules.
bool DesignLevel(int level, const Target& target, uint64_t seed, const Recent& recent, Design* out);

/// The classic-mode board: every position a plain cell.
Board ClassicBoard();

}  // namespace levelgen

#pragma once
// Placement patterns: which cells of an outline get layers, ice or locks, and how deep.
#include <array>
#include <vector>

#include "Board.h"
#include "Rng.h"
#include "Shapes.h"

namespace levelgen {

enum class Pattern {
  CentreBlock,  // square rings around the middle, deepest in the centre
  Diamond,      // the same with diagonal edges
  Rows,         // chosen whole rows
  Columns,      // chosen whole columns
  Border,       // the outline's edge, its corners deeper
  Inner,        // deeper the further a cell is from the edge
  Diagonals,    // the two diagonals through the middle
  Checker,      // every other cell
  Chevrons,     // V-shaped diagonal stripes
  Stripes,      // parallel diagonal stripes
  Bottom,       // the lowest cells of every column
  Top,          // the highest cells of every column
  Corners,      // around the outline's four corners
  Island,       // one whole island of a board made of several
  Scatter,      // a few mirrored pairs
  Count
};

inline constexpr int kPatternCount = static_cast<int>(Pattern::Count);
const char* PatternName(Pattern p);
/// How many parameter values the pattern takes (0 … n - 1).
int PatternParams(Pattern p);

/// 0 where a cell is not chosen, 1 … 3 where it is (higher = deeper); 0 on holes.
using Grade = std::array<std::array<int, kH>, kW>;
Grade MakePattern(Pattern p, const Mask& mask, int param, Rng& rng);

/// Steps from each cell to the nearest hole or board edge (1 for an edge cell), 0 on holes.
Grade EdgeDistance(const Mask& mask);

/// How many separate groups of orthogonally joined cells the outline has.
int IslandCount(const Mask& mask);

/// A cell and its mirror image in the middle column (one cell when it is its own image).
using Orbit = std::vector<std::pair<int, int>>;
/// The chosen cells grouped into mirror pairs, deepest first, ties in a shuffled order.
std::vector<Orbit> Orbits(const Grade& chosen, Rng& rng);

}  // namespace levelgen

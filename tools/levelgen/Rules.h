#pragma once
// The rules every level map keeps, and the figures used to judge how it plays.
#include <string>

#include "Board.h"
#include "Rng.h"

namespace levelgen {

struct RuleFigures {
  int freeCells = 0;     // cells filled at the start with no effect: the jewels that can be swapped
  int longestRun = 0;    // longest straight line of such cells
  int emptyStart = 0;    // cells below a column's highest lock: no jewel until it is removed
  bool blockersClear = false;  // every lock and ice can be reached and removed, one after another
  bool effectsTouch = false;   // every lock and ice has an orthogonal neighbour cell
  bool codesValid = false;     // types 1..4, effects 0/4/5 only, at least one layered cell
};

RuleFigures Figures(const Board& board);

/// The hard rules; on failure `why` names the first one broken.
bool KeepsRules(const Board& board, std::string* why);

/// Share of random six-colour initial fills (drawn as the game draws them) that leave a move.
double MoveRate(const Board& board, int fills, Rng& rng);

/// Fewest free cells and shortest run a level map may have.
inline constexpr int kMinFreeCells = 20;
inline constexpr int kMinRun = 4;
/// Most cells that may start empty below locks.
inline constexpr int kMaxEmptyStart = 14;

}  // namespace levelgen

/*
 * Counts a board's cells, layers and effects, finds where each column's fill starts, and writes
 * the map text.
 */
#include "Board.h"

namespace levelgen {

// Scans down from the top, so locks on rows 2 and 5 give 5. A lock on row 0 gives 0, the same as
// no lock, since the whole column fills either way.
int Board::FillStart(int x) const {
  for (int y = kH - 1; y >= 0; --y)
    if (IsCell(x, y) && Effect(x, y) == kLock) return y;
  return 0;
}

bool Board::HasNeighbourCell(int x, int y) const {
  return IsCell(x - 1, y) || IsCell(x + 1, y) || IsCell(x, y - 1) || IsCell(x, y + 1);
}

int Board::Cells() const {
  int n = 0;
  for (int x = 0; x < kW; ++x)
    for (int y = 0; y < kH; ++y) n += IsCell(x, y);
  return n;
}

int Board::Layered() const {
  int n = 0;
  for (int x = 0; x < kW; ++x)
    for (int y = 0; y < kH; ++y) n += IsCell(x, y) && Type(x, y) >= 2;
  return n;
}

// Type 1 adds nothing; code 35 is type 3 and adds 2.
int Board::Breaks() const {
  int n = 0;
  for (int x = 0; x < kW; ++x)
    for (int y = 0; y < kH; ++y)
      if (IsCell(x, y)) n += Type(x, y) - 1;
  return n;
}

int Board::Count(int effect) const {
  int n = 0;
  for (int x = 0; x < kW; ++x)
    for (int y = 0; y < kH; ++y) n += IsCell(x, y) && Effect(x, y) == effect;
  return n;
}

std::string Board::Text() const {
  std::string out;
  for (int y = kH - 1; y >= 0; --y) {
    for (int x = 0; x < kW; ++x) {
      if (x) out += ',';
      out += std::to_string(code[x][y]);
    }
    out += '\n';
  }
  return out;
}

}  // namespace levelgen

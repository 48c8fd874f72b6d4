/*
 * Judges a board in two ways. Figures gathers cell counts and runs and replays the removal of
 * blockers, and KeepsRules holds those figures against the limits in Rules.h. MoveRate instead
 * fills the board with random jewels many times and counts how often a swap would make a line. The
 * board passed in is not changed; the only state carried between calls is the caller's Rng.
 */
#include "Rules.h"

#include <algorithm>

namespace levelgen {

namespace {
constexpr int kDirs[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};

bool FreeFilled(const Board& b, int x, int y) { return b.Filled(x, y) && b.Effect(x, y) == 0; }

// Removes every lock and ice that has a swappable neighbour, again and again; true when none is left.
bool BlockersClear(Board b) {
  // A cleared cell helps later cells of the same pass, but an earlier one needs another pass: with
  // ice, ice, free in scan order, pass one clears the second ice and pass two the first. A repeat
  // needs a removal, so the loop ends.
  for (bool changed = true; changed;) {
    changed = false;
    for (int x = 0; x < kW; ++x)
      for (int y = 0; y < kH; ++y) {
        if (!b.IsCell(x, y) || b.Effect(x, y) == 0) continue;
        for (auto& d : kDirs)
          if (FreeFilled(b, x + d[0], y + d[1])) {
            b.SetEffect(x, y, 0);
            changed = true;
            break;
          }
      }
  }
  for (int x = 0; x < kW; ++x)
    for (int y = 0; y < kH; ++y)
      if (b.IsCell(x, y) && b.Effect(x, y) != 0) return false;
  return true;
}
}  // namespace

RuleFigures Figures(const Board& b) {
  RuleFigures f;
  f.codesValid = b.Layered() >= 1;
  f.effectsTouch = true;
  for (int x = 0; x < kW; ++x)
    for (int y = 0; y < kH; ++y) {
      if (!b.IsCell(x, y)) continue;
      int t = b.Type(x, y), e = b.Effect(x, y);
      if (t < 1 || t > 4 || (e != 0 && e != kLock && e != kIce)) f.codesValid = false;
      if (e != 0 && !b.HasNeighbourCell(x, y)) f.effectsTouch = false;
      if (FreeFilled(b, x, y)) ++f.freeCells;
      if (!b.Filled(x, y)) ++f.emptyStart;
    }
  for (int y = 0; y < kH; ++y)
    for (int x = 0, run = 0; x < kW; ++x) {
      // Any cell that is not free and filled resets the run: three free cells, ice, two free cells
      // count 1, 2, 3, 0, 1, 2, so the longest is 3.
      run = FreeFilled(b, x, y) ? run + 1 : 0;
      f.longestRun = std::max(f.longestRun, run);
    }
  for (int x = 0; x < kW; ++x)
    for (int y = 0, run = 0; y < kH; ++y) {
      run = FreeFilled(b, x, y) ? run + 1 : 0;
      f.longestRun = std::max(f.longestRun, run);
    }
  f.blockersClear = BlockersClear(b);
  return f;
}

bool KeepsRules(const Board& b, std::string* why) {
  RuleFigures f = Figures(b);
  // `why` may be null, and it is left untouched when the board passes.
  auto fail = [&](const char* w) {
    if (why) *why = w;
    return false;
  };
  if (!f.codesValid) return fail("codes");
  if (!f.effectsTouch) return fail("lonely effect");
  if (!f.blockersClear) return fail("stuck blocker");
  if (f.freeCells < kMinFreeCells) return fail("too few free cells");
  if (f.longestRun < kMinRun) return fail("no run of four");
  if (f.emptyStart > kMaxEmptyStart) return fail("too many empty cells");
  return true;
}

namespace {
struct Fill {
  std::array<std::array<int, kH>, kW> c;  // -1 = no jewel
};

// The game's colour draw: avoid completing a line of three with the two to the left or below.
int DrawColour(const Fill& f, int x, int y, Rng& rng) {
  // The two checks rule out at most two of the six colours, so the fallback 0 after 101 draws is
  // very unlikely; it alone may complete a line.
  for (int i = 0; i < 101; ++i) {
    int c = rng.Below(6);
    if (x >= 2 && f.c[x - 1][y] == c && f.c[x - 2][y] == c) continue;
    if (y >= 2 && f.c[x][y - 1] == c && f.c[x][y - 2] == c) continue;
    return c;
  }
  return 0;
}

// Whether the jewel from (ox, oy), standing at (px, py), would complete a line of three.
bool LineAt(const Board& b, const Fill& f, int ox, int oy, int px, int py, int type) {
  auto same = [&](int x, int y) {
    return Board::Inside(x, y) && f.c[x][y] == type && b.Effect(x, y) == 0;
  };
  int row = 0;
  // The fill still holds the jewel at its old cell, so the scan stops at (ox, oy); otherwise the
  // jewel would count as its own neighbour.
  for (int x = px - 1; x >= 0 && x != ox && same(x, py); --x) ++row;
  for (int x = px + 1; x < kW && x != ox && same(x, py); ++x) ++row;
  if (row >= 2) return true;
  int col = 0;
  for (int y = py + 1; y < kH && y != oy && same(px, y); ++y) ++col;
  for (int y = py - 1; y >= 0 && y != oy && same(px, y); --y) ++col;
  return col >= 2;
}

// The game's move search: each free jewel tries above, below, right, left; an empty cell ends its try.
bool HasMove(const Board& b, const Fill& f) {
  const int order[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
  for (int x = 0; x < kW; ++x)
    for (int y = 0; y < kH; ++y) {
      if (f.c[x][y] < 0 || b.Effect(x, y) != 0) continue;
      for (auto& d : order) {
        int px = x + d[0], py = y + d[1];
        if (!b.IsCell(px, py) || b.Effect(px, py) != 0) continue;
        // Directions after this one are skipped too, so the sequence in `order` affects the
        // result.
        if (f.c[px][py] < 0) break;
        if (LineAt(b, f, x, y, px, py, f.c[x][y])) return true;
      }
    }
  return false;
}
}  // namespace

double MoveRate(const Board& b, int fills, Rng& rng) {
  int withMove = 0;
  for (int i = 0; i < fills; ++i) {
    Fill f;
    for (auto& col : f.c) col.fill(-1);
    // Rising x and y mean the left and lower neighbours are drawn before DrawColour looks at them.
    for (int x = 0; x < kW; ++x)
      for (int y = b.FillStart(x); y < kH; ++y)
        if (b.IsCell(x, y)) f.c[x][y] = DrawColour(f, x, y, rng);
    withMove += HasMove(b, f);
  }
  return fills > 0 ? static_cast<double>(withMove) / fills : 0.0;
}

}  // namespace levelgen


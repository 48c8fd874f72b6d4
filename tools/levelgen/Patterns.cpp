/*
 * Turns an outline's mask into a grid of grades that says which cells a pattern picks and how
 * strongly, then groups picked cells into mirrored units. MakePattern first measures how far each
 * cell lies from the edge, which the border, inner and island patterns read, while rows and
 * columns come from fixed tables. Orbits takes such a grid and orders its cells for use. Nothing
 * is kept between calls except the state of the random source passed in, so the order of calls
 * that draw from it affects the result.
 */
#include "Patterns.h"

#include <algorithm>
#include <cstdlib>
#include <deque>

namespace levelgen {

const char* PatternName(Pattern p) {
  // The order must follow the Pattern enum, because the value itself is the index. Pattern::Count
  // has no entry.
  static const char* names[] = {"centre", "diamond", "rows",    "columns", "border",
                                "inner",  "diagonals", "checker", "chevrons", "stripes",
                                "bottom", "top",     "corners", "island",  "scatter"};
  return names[static_cast<int>(p)];
}

namespace {
// Row and column sets of the line patterns; all symmetric about the middle.
const std::vector<std::vector<int>> kRowSets = {{4}, {3, 5}, {2, 6}, {1, 7}, {0, 8},
                                                {2, 4, 6}, {1, 4, 7}, {0, 4, 8}, {3, 4, 5}};
const std::vector<std::vector<int>> kColumnSets = {{3}, {2, 4}, {1, 5}, {0, 6}, {1, 3, 5}, {0, 3, 6}, {2, 3, 4}};

// Connected groups of cells, lowest-first by their lowest row.
std::vector<std::vector<std::pair<int, int>>> Islands(const Mask& mask) {
  std::array<std::array<int, kH>, kW> seen{};
  std::vector<std::vector<std::pair<int, int>>> out;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      if (!mask[x][y] || seen[x][y]) continue;
      std::vector<std::pair<int, int>> group;
      std::deque<std::pair<int, int>> todo{{x, y}};
      // Cells are marked when queued, not when taken out, so one reached from two neighbours joins
      // the group only once.
      seen[x][y] = 1;
      while (!todo.empty()) {
        auto [cx, cy] = todo.front();
        todo.pop_front();
        group.push_back({cx, cy});
        const int d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (auto& s : d) {
          int nx = cx + s[0], ny = cy + s[1];
          if (Board::Inside(nx, ny) && mask[nx][ny] && !seen[nx][ny]) {
            seen[nx][ny] = 1;
            todo.push_back({nx, ny});
          }
        }
      }
      out.push_back(group);
    }
  return out;
}

int OpenSides(const Mask& m, int x, int y) {
  // Inside is tested first, so the mask is not read off the board; positions out there count as
  // open.
  auto open = [&](int a, int b) { return !Board::Inside(a, b) || !m[a][b]; };
  return open(x - 1, y) + open(x + 1, y) + open(x, y - 1) + open(x, y + 1);
}
}  // namespace

// Rows and Columns follow the size of their tables, so a new set there widens the range by itself.
// The other counts have to agree with the values MakePattern handles.
int PatternParams(Pattern p) {
  switch (p) {
    case Pattern::CentreBlock: return 4;
    case Pattern::Diamond: return 5;
    case Pattern::Rows: return static_cast<int>(kRowSets.size());
    case Pattern::Columns: return static_cast<int>(kColumnSets.size());
    case Pattern::Border: return 2;
    case Pattern::Inner: return 2;
    case Pattern::Diagonals: return 2;
    case Pattern::Checker: return 2;
    case Pattern::Chevrons: return 3;
    case Pattern::Stripes: return 4;
    case Pattern::Bottom: return 3;
    case Pattern::Top: return 3;
    case Pattern::Corners: return 3;
    case Pattern::Island: return 3;
    case Pattern::Scatter: return 4;
    case Pattern::Count: break;
  }
  return 1;
}

// A breadth-first search started from all edge cells at once, so the first visit to a cell gives
// its shortest distance. Zero doubles as the "not visited yet" mark.
Grade EdgeDistance(const Mask& mask) {
  Grade d{};
  std::deque<std::pair<int, int>> todo;
  for (int x = 0; x < kW; ++x)
    for (int y = 0; y < kH; ++y)
      if (mask[x][y] && OpenSides(mask, x, y) > 0) {
        d[x][y] = 1;
        todo.push_back({x, y});
      }
  while (!todo.empty()) {
    auto [x, y] = todo.front();
    todo.pop_front();
    const int s[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (auto& o : s) {
      int nx = x + o[0], ny = y + o[1];
      if (Board::Inside(nx, ny) && mask[nx][ny] && d[nx][ny] == 0) {
        d[nx][ny] = d[x][y] + 1;
        todo.push_back({nx, ny});
      }
    }
  }
  return d;
}

// param must lie in 0 … PatternParams(p) - 1, since Rows and Columns index their tables with it
// directly. Only Scatter draws from rng.
Grade MakePattern(Pattern p, const Mask& mask, int param, Rng& rng) {
  Grade g{};
  const Grade edge = EdgeDistance(mask);
  // Grades mask cells only, leaving holes at 0, and clamps to 0 … 3, so the formulas below may run
  // past either end.
  auto each = [&](auto f) {
    for (int x = 0; x < kW; ++x)
      for (int y = 0; y < kH; ++y)
        if (mask[x][y]) g[x][y] = std::clamp(f(x, y), 0, 3);
  };
  switch (p) {
    case Pattern::CentreBlock:
      // With param 3 the centre gives 4, clamped to 3, and the next rings give 3, 2 and 1.
      each([&](int x, int y) { return param + 1 - std::max(std::abs(x - 3), std::abs(y - 4)); });
      break;
    case Pattern::Diamond:
      each([&](int x, int y) {
        int m = std::abs(x - 3) + std::abs(y - 4);
        // The grade drops every second step: with param 4, distances 0 to 5 give 3, 3, 2, 2, 1, 1.
        return m <= param + 1 ? 1 + (param + 1 - m) / 2 : 0;
      });
      break;
    case Pattern::Rows: {
      const auto& rows = kRowSets[param];
      each([&](int, int y) { return std::count(rows.begin(), rows.end(), y) ? 1 : 0; });
      break;
    }
    case Pattern::Columns: {
      const auto& cols = kColumnSets[param];
      each([&](int x, int) { return std::count(cols.begin(), cols.end(), x) ? 1 : 0; });
      break;
    }
    case Pattern::Border:
      each([&](int x, int y) {
        if (edge[x][y] != 1) return 0;
        return param == 1 && OpenSides(mask, x, y) >= 2 ? 2 : 1;
      });
      break;
    case Pattern::Inner:
      // With param 0 a cell at distance 2 gets 1; with param 1 the grades start at distance 3.
      each([&](int x, int y) { return edge[x][y] - 1 - param; });
      break;
    case Pattern::Diagonals:
      each([&](int x, int y) {
        int a = std::abs(x - 3), b = std::abs(y - 4);
        if (a == 0 && b == 0) return 2;
        return std::abs(a - b) <= param ? 1 : 0;
      });
      break;
    case Pattern::Checker:
      each([&](int x, int y) { return (x + y) % 2 == param && edge[x][y] >= 1 ? 1 : 0; });
      break;
    case Pattern::Chevrons:
      each([&](int x, int y) { return (std::min(x, kW - 1 - x) + y + param) % 3 == 0 ? 1 : 0; });
      break;
    case Pattern::Stripes:
      // Only these residues map onto themselves when the board is turned half a turn.
      each([&](int x, int y) {
        // 36 keeps the difference positive, so % gives no negative remainder, and as a multiple of
        // 3 and 4 it shifts no residue. Half a turn about (3, 4) changes a sum s to 14 - s: 4
        // becomes 10, and both leave 1 when divided by 3.
        int rising = x + y, falling = x - y + 36;
        switch (param) {
          case 0: return rising % 3 == 1 ? 1 : 0;
          case 1: return falling % 3 == 2 ? 1 : 0;
          case 2: return rising % 4 == 1 ? 1 : 0;
          default: return falling % 4 == 1 ? 1 : 0;
        }
      });
      break;
    case Pattern::Bottom:
    case Pattern::Top:
      for (int x = 0; x < kW; ++x) {
        int seen = 0;
        for (int k = 0; k < kH; ++k) {
          int y = p == Pattern::Bottom ? k : kH - 1 - k;
          if (!mask[x][y]) continue;
          // Holes are skipped without being counted, so a column gets up to param + 1 cells even
          // when its end is cut away. With param 2 they are graded 2, 1, 1.
          if (seen <= param) g[x][y] = seen == 0 && param == 2 ? 2 : 1;
          ++seen;
        }
      }
      break;
    case Pattern::Corners: {
      const int corners[4][2] = {{0, 0}, {kW - 1, 0}, {0, kH - 1}, {kW - 1, kH - 1}};
      for (auto& c : corners) {
        // The cell nearest the board corner, searched in a fixed order so mirrors stay mirrors.
        int best = 1 << 20, bx = -1, by = -1;
        for (int dy = 0; dy < kH; ++dy)
          for (int dx = 0; dx < kW; ++dx) {
            int x = c[0] == 0 ? dx : kW - 1 - dx, y = c[1] == 0 ? dy : kH - 1 - dy;
            if (mask[x][y] && dx + dy < best) best = dx + dy, bx = x, by = y;
          }
        if (bx < 0) continue;
        each([&](int x, int y) {
          int m = std::abs(x - bx) + std::abs(y - by);
          int v = m == 0 ? 2 : m <= param ? 1 : 0;
          // Each corner's pass rewrites all mask cells, so the maximum is needed to keep what
          // earlier corners set.
          return std::max(v, g[x][y]);
        });
      }
      break;
    }
    case Pattern::Island: {
      auto islands = Islands(mask);
      // The modulo wraps param when there are fewer islands: with two, param 2 picks the first
      // again. The mask needs at least one cell, or there is no island to pick.
      const auto& isl = islands[static_cast<size_t>(param) % islands.size()];
      Grade e = edge;
      for (auto [x, y] : isl) g[x][y] = e[x][y] >= 2 ? 2 : 1;
      break;
    }
    case Pattern::Scatter: {
      int pairs = 2 + param;
      // The try limit is four times the pairs still to place, so it shrinks with each success and
      // the loop may end with fewer than 2 + param.
      for (int i = 0; i < pairs * 4 && pairs > 0; ++i) {
        int x = rng.Below(4), y = rng.Below(kH);
        if (!mask[x][y] || g[x][y]) continue;
        int v = 1 + rng.Below(2);
        g[x][y] = v;
        if (mask[kW - 1 - x][y]) g[kW - 1 - x][y] = v;
        --pairs;
      }
      break;
    }
    case Pattern::Count: break;
  }
  return g;
}

int IslandCount(const Mask& mask) { return static_cast<int>(Islands(mask).size()); }

std::vector<Orbit> Orbits(const Grade& chosen, Rng& rng) {
  std::vector<std::pair<int, Orbit>> keyed;
  for (int x = 0; x <= kW / 2; ++x)
    for (int y = 0; y < kH; ++y) {
      Orbit o;
      int mx = kW - 1 - x;
      if (chosen[x][y]) o.push_back({x, y});
      if (mx != x && chosen[mx][y]) o.push_back({mx, y});
      if (o.empty()) continue;
      // The two sides may differ in grade, or only one may be chosen; the deeper one ranks the
      // orbit.
      int depth = std::max(chosen[x][y], chosen[mx][y]);
      // Depth outweighs the draw as long as the draw stays below 1000: depth 2 with draw 5 gives
      // 2005, ahead of 1999 for depth 1 with draw 999.
      keyed.push_back({depth * 1000 + rng.Below(1000), o});
    }
  // Equal keys keep their scan order, so the same grid and the same draws give the same list.
  std::stable_sort(keyed.begin(), keyed.end(), [](auto& a, auto& b) { return a.first > b.first; });
  std::vector<Orbit> out;
  for (auto& k : keyed) out.push_back(k.second);
  return out;
}

}  // namespace levelgen

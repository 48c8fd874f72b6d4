#pragma once
// A level board as the generator sees it: one map code per position, [x][y], y = 0 at the bottom.
#include <array>
#include <string>

namespace levelgen {

inline constexpr int kW = 7;
inline constexpr int kH = 9;
inline constexpr int kLock = 4;
inline constexpr int kIce = 5;

struct Board {
  std::array<std::array<int, kH>, kW> code{};  // 0 = hole

  static bool Inside(int x, int y) { return x >= 0 && x < kW && y >= 0 && y < kH; }
  bool IsCell(int x, int y) const { return Inside(x, y) && code[x][y] >= 1; }
  int Type(int x, int y) const { return code[x][y] >= 11 ? code[x][y] / 10 : code[x][y]; }
  int Effect(int x, int y) const { return code[x][y] >= 11 ? code[x][y] % 10 : 0; }
  void Set(int x, int y, int type, int effect) { code[x][y] = effect ? type * 10 + effect : type; }
  void SetType(int x, int y, int type) { Set(x, y, type, Effect(x, y)); }
  void SetEffect(int x, int y, int effect) { Set(x, y, Type(x, y), effect); }

  /// Highest row holding a lock in column x, or 0 when there is none: the initial fill starts there.
  int FillStart(int x) const;
  /// Whether the cell gets a jewel in the initial fill.
  bool Filled(int x, int y) const { return IsCell(x, y) && y >= FillStart(x); }
  /// Whether a cell has an orthogonal neighbour cell.
  bool HasNeighbourCell(int x, int y) const;

  int Cells() const;
  int Holes() const { return kW * kH - Cells(); }
  int Layered() const;
  /// Layers to clear: the sum of type - 1 over all cells.
  int Breaks() const;
  int Count(int effect) const;

  /// Nine lines of seven comma-separated codes, top row first, LF endings.
  std::string Text() const;
};

}  // namespace levelgen

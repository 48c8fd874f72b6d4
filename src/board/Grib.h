#pragma once
// The board's 7 x 9 tables, indexed [x][y]: x = 0..6 left to right, y = 0..8 bottom to top.
#include <array>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"

inline constexpr int kGribColumns = 7;
inline constexpr int kGribRows = 9;

template <class T>
using Grib = std::array<std::array<T, kGribRows>, kGribColumns>;

/// Whether (x, y) lies on the 7 x 9 board.
inline constexpr bool OnGrib(int x, int y) { return x >= 0 && x < kGribColumns && y >= 0 && y < kGribRows; }

/// The first child of obj (the jewel's body, the cell's effect sprite), or nullptr.
inline GameObject* FirstChild(GameObject* obj) {
  return obj && obj->transform.childCount() > 0 ? obj->transform.GetChild(0)->gameObject : nullptr;
}

/// Shows or hides obj when there is one.
inline void SetShown(GameObject* obj, bool on) {
  if (obj) obj->SetActive(on);
}

/// Entry `index` of a sprite list, or no sprite when the list has none there.
inline const std::string& SpriteOr(const std::vector<std::string>& sprites, int index) {
  static const std::string none;
  return index >= 0 && index < static_cast<int>(sprites.size()) ? sprites[index] : none;
}

#pragma once
// The ten world maps: scene names, level ranges and scroll limits.
#include <string>
#include <string_view>

namespace Worlds {

inline constexpr int kCount = 10;
inline constexpr int kLevelsPerWorld = 500;

/// Scene of world w (1 … 10): "MapScene", then "MapScene_World2" … "MapScene_World10".
inline std::string SceneName(int w) { return w <= 1 ? "MapScene" : "MapScene_World" + std::to_string(w); }

/// World 1 … 10 of a scene name, 0 for a scene that is no world map.
inline int OfScene(std::string_view name) {
  for (int w = 1; w <= kCount; ++w)
    if (name == SceneName(w)) return w;
  return 0;
}

/// World holding level 1 … 5000 (0 outside).
inline int OfLevel(int level) {
  if (level < 1 || level > kCount * kLevelsPerWorld) return 0;
  return (level - 1) / kLevelsPerWorld + 1;
}

inline int FirstLevel(int w) { return kLevelsPerWorld * (w - 1) + 1; }
inline int LastLevel(int w) { return kLevelsPerWorld * w; }

/// Highest camera height of each world, map units (index w − 1).
inline constexpr float kLimitCamera[kCount] = {210.f, 573.f, 288.42209f, 314.46f, 463.f,
                                               314.46f, 463.f, 463.f, 314.46f, 463.f};
/// Height of each world's scroll content, UI units.
inline constexpr float kLimitCanvas[kCount] = {25000.f, 48900.f, 28700.f, 31200.f, 44500.f,
                                               31200.f, 44500.f, 44500.f, 31200.f, 44500.f};

}  // namespace Worlds

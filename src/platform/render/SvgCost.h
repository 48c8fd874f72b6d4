#pragma once
// What an SVG may cost to rasterise, judged from its text before the rasteriser sees it: art
// can come from a folder the player names, and a picture of a few hundred thousand path
// segments takes minutes.
#include <cstddef>
#include <string_view>

namespace SvgCost {

/// Elements plus path segments (coordinates count half a segment each).
std::size_t Estimate(std::string_view svg);

/// Five times the game's busiest art (under 1,000). The worst picture at this cost, long
/// random lines across the whole box, rasterises in about 0.4 s at 512 pixels.
inline constexpr std::size_t kMaxCost = 5'000;
/// Larger files are not read at all.
inline constexpr std::size_t kMaxBytes = 1u << 20;

}  // namespace SvgCost

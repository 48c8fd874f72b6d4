#pragma once
// The board's object templates and sprite lists: cells, jewels (colour, magic, star) with their
// clips, and the pieces of the frame around the cells.
#include <array>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"

namespace BoardTemplates {
/// A cell: sprite, "CellChangeSprite" clip, CellObj, and a first child for the effect sprite.
Template Cell();
/// A colour jewel: JewelObj, hit area, move player; first child "Body" with the picture and the
/// look clips; four hidden hint arrows.
Template Jewel();
/// The magic jewel (type 8, power 8).
Template Magic();
/// The star jewel (type 99).
Template Star();
/// Edge pieces [0] bottom, [1] top, [2] left, [3] right, each at its offset from a cell centre.
std::array<Template, 4> Borders();
/// Outer corners [0] tl [1] tr [2] bl [3] br; inner corners [4] .. [7] at their offsets.
std::array<Template, 8> Corners();
/// Cell sprite list: entry CellType - 1 for cells, entry CellEffect for lock (4) and ice (5).
std::vector<std::string> CellSprites();
/// Colour sprites, entry c for colour c (seven colours).
std::vector<std::string> JewelSprites();
}  // namespace BoardTemplates

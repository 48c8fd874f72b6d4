/*
 * Turns a world number into that world's title, colours and art names, the names being built from
 * fixed prefixes and the number.
 */
#include "scenes/MapLook.h"

#include <algorithm>

namespace {
struct Entry {
  const char* title;
  uint32_t sky;
};
// Names and backdrop colours, world 1 first; the art files carry the world's number.
constexpr Entry kWorlds[] = {
    {"Amethyst Caverns", 0x120a3a}, {"Emerald Forest", 0x06261a}, {"Sapphire Sea", 0x061a3a},
    {"Ruby Volcano", 0x2a0808},     {"Topaz Desert", 0x2e1c06},   {"Crystal Glacier", 0x0c2236},
    {"Jade Temple", 0x0a2a22},      {"Opal Clouds", 0x221a36},    {"Onyx Night", 0x0a0a14},
    {"Diamond Sky", 0x102040},
};
}  // namespace

MapLook MapLookOf(int w) {
  // Keeps the table index in range and the art names matching it: 0 gives world 1 and 12 gives
  // world 10. The upper bound must equal the number of rows in kWorlds.
  w = std::clamp(w, 1, 10);
  const std::string n = std::to_string(w);
  MapLook l;
  l.title = kWorlds[w - 1].title;
  l.ground = "map_bg_w" + n;
  l.decor = {"map_deco_a_w" + n, "map_deco_b_w" + n};
  l.path = "map_path_w" + n;
  l.landmark = "map_top_w" + n;
  l.sky = Color::Hex(kWorlds[w - 1].sky);
  l.number = Color::Hex(0xfff8e0);
  return l;
}

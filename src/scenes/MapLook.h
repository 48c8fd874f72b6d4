#pragma once
// The look of each world map: its art, colours and name.
#include <array>
#include <string>

#include "platform/engine/Math.h"

struct MapLook {
  std::string title;
  std::string ground;               ///< background tile, repeats upwards (sized to the view)
  std::array<std::string, 2> decor; ///< the two decoration layers
  std::string path;                 ///< the band joining the buttons
  std::string landmark;             ///< the piece crowning the world's top
  Color sky;                        ///< clear colour beyond the tiles
  Color number;                     ///< level numbers on the buttons
};

/// World 1 … 10.
MapLook MapLookOf(int w);

#pragma once
// A line of text standing in the world (a level number on a map button): drawn centred on its
// object, `height` world units tall, in a sorting layer like a sprite.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

class TextRenderer final : public Component {
 public:
  /// UTF-8 text; "" draws nothing. Default "".
  std::string text;
  /// Glyph height in world units at scale 1. Default 0.4.
  float height = 0.4f;
  /// Default white.
  Color color = Color::White();
  /// Default on.
  bool bold = true;
  /// Default "Default".
  std::string sortingLayer = "Default";
  /// Default 0.
  int sortingOrder = 0;
};

#pragma once
// A line (or lines split at '\n') of text in its rect. Drawn with DejaVu Sans by the backend;
// the font size is in reference units and becomes pixels with the canvas scale.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

class Text final : public Component {
 public:
  Text() { ticks_ = false; }
  /// UTF-8. Default "".
  std::string text;
  /// Reference units. Default 28.
  int fontSize = 28;
  /// Default off.
  bool bold = false;
  /// Default white.
  Color color = Color::White();
  /// -1 left, 0 centre, 1 right. Default centre.
  int align = 0;
  /// Takes the pointer like an image. Default off, so labels never hide what is behind them.
  bool raycastTarget = false;
  /// A soft drop shadow under the text. Default off.
  bool shadow = false;
  Color shadowColor{0.f, 0.f, 0.f, 0.45f};

  /// Font size in screen pixels as drawn now.
  int PixelSize() const;
  /// Size of the text in reference units at its font size.
  Vector2 PreferredSize() const;
};

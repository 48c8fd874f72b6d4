#pragma once
// A line (or lines split at '\n') of text in its rect. Drawn by the backend with a font that has
// the text's script; the font size is in reference units and becomes pixels with the canvas
// scale. With `wrap` long lines break at spaces (anywhere between CJK characters) to the rect's
// width; with `bestFit` the size shrinks until the text fits its rect, so a longer translation
// never spills out of its button.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

class Text final : public Component {
 public:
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

  /// Breaks lines to the rect's width. Default off.
  bool wrap = false;
  /// Shrinks the size (down to minFontSize) until the text fits its rect. Default off.
  bool bestFit = false;
  /// Reference units. Default 8.
  int minFontSize = 8;

  /// What is drawn in a box of `w` × `h` pixels starting from `px`: the text with its line
  /// breaks and the pixel size.
  struct Fitted {
    std::string text;
    int px = 0;
  };
  Fitted FitTo(float w, float h, int px, int minPx) const;
  /// The same for any text (pure; measured by the renderer).
  static Fitted Fit(const std::string& text, bool bold, bool wrap, bool bestFit, float w, float h, int px, int minPx);

  /// Font size in screen pixels as drawn now.
  int PixelSize() const;
  /// Size of the text in reference units at its font size.
  Vector2 PreferredSize() const;
 private:
  // The last fit, kept while text, size and box stay the same (measuring costs a font call).
  mutable std::string fitText_;
  mutable float fitW_ = -1.f, fitH_ = -1.f;
  mutable int fitPx_ = -1, fitMin_ = -1;
  mutable Fitted fit_;
};

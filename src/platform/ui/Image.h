#pragma once
// A sprite (or a plain colour when sprite is "") in its rect, optionally filled only in part:
// horizontally, vertically or radially (a clock hand sweeping 360 degrees).
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

class Image final : public Component {
 public:
  enum class FillMethod { None, Horizontal, Vertical, Radial360 };
  /// Art name; "" draws a plain rectangle of the colour. Default "".
  std::string sprite;
  /// Default white.
  Color color = Color::White();
  /// Default None.
  FillMethod fillMethod = FillMethod::None;
  /// Part shown, 0..1. Default 1.
  float fillAmount = 1.f;
  /// Horizontal 0 left / 1 right; vertical 0 bottom / 1 top; radial 0 bottom, 1 right,
  /// 2 top, 3 left. Default 0.
  int fillOrigin = 0;
  /// Radial fill sweeps clockwise. Default on.
  bool fillClockwise = true;
  /// Takes the pointer. Default on.
  bool raycastTarget = true;
  /// Keeps the art's square proportion inside a non-square rect. Default off.
  bool preserveAspect = false;
  /// Multiplies the colour when drawn; the pressed and disabled looks of buttons. Default white.
  Color tint = Color::White();
};

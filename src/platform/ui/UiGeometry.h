#pragma once
// Where a laid-out UI element lands on screen: shared by drawing and pointer tests.
#include "platform/engine/Math.h"

class Canvas;
class RectTransform;

namespace UiGeometry {
/// The element's box on screen: centre (pixels, y up), size in pixels, rotation (degrees
/// counter-clockwise) and pixels per reference unit along its y axis.
struct ScreenBox {
  Vector2 center;
  float w = 0.f, h = 0.f;
  float rotation = 0.f;
  float pxPerUnit = 0.f;
};
ScreenBox BoxOf(const RectTransform& rt, const Canvas& canvas);

/// An axis-aligned pixel rectangle, y up.
struct Rect {
  float x0 = 0.f, y0 = 0.f, x1 = 0.f, y1 = 0.f;
  bool Contains(Vector2 p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
  bool Overlaps(const Rect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  Rect Intersect(const Rect& o) const;
};
/// The screen rectangle around a box (rotation included).
Rect Bounds(const ScreenBox& box);
}  // namespace UiGeometry

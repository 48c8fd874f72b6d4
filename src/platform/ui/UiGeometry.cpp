/*
 * Projects a laid-out rectangle's centre and edge midpoints through its transform and canvas,
 * giving the box it fills on screen. Rectangles around such boxes can then be tested or clipped in
 * pixels.
 */
#include "platform/ui/UiGeometry.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace UiGeometry {

ScreenBox BoxOf(const RectTransform& rt, const Canvas& canvas) {
  const Vector2 mn = rt.rectMin(), s = rt.rectSize();
  const Vector3 lc{mn.x + s.x * 0.5f, mn.y + s.y * 0.5f, 0.f};
  const Transform& t = *rt.transform;
  auto screen = [&](Vector3 local) { return canvas.CanvasWorldToScreen(t.TransformPoint(local)); };
  const Vector2 c = screen(lc);
  const Vector2 ex = screen(lc + Vector3(s.x * 0.5f, 0.f, 0.f)) - c;
  const Vector2 fy = screen(lc + Vector3(0.f, s.y * 0.5f, 0.f)) - c;
  // Measured with a one-unit step rather than from the height, so the scale holds even for an
  // element of zero height.
  const Vector2 uy = screen(lc + Vector3(0.f, 1.f, 0.f)) - c;
  ScreenBox b;
  b.center = c;
  b.w = 2.f * ex.Length();
  b.h = 2.f * fy.Length();
  b.rotation = (ex.x == 0.f && ex.y == 0.f) ? 0.f : std::atan2(ex.y, ex.x) * 180.f / Mathf::PI;
  b.pxPerUnit = uy.Length();
  return b;
}

Rect Rect::Intersect(const Rect& o) const {
  Rect r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  // Disjoint inputs give an empty rectangle, not an inverted one: x 0..10 with 20..30 becomes
  // 20..20.
  if (r.x1 < r.x0) r.x1 = r.x0;
  if (r.y1 < r.y0) r.y1 = r.y0;
  return r;
}

Rect Bounds(const ScreenBox& b) {
  const float r = b.rotation * Mathf::PI / 180.f;
  const float c = std::fabs(std::cos(r)), s = std::fabs(std::sin(r));
  // A 100 by 20 box turned 90 degrees gets half extents of 10 and 50.
  const float hw = 0.5f * (b.w * c + b.h * s), hh = 0.5f * (b.w * s + b.h * c);
  return {b.center.x - hw, b.center.y - hh, b.center.x + hw, b.center.y + hh};
}

}  // namespace UiGeometry

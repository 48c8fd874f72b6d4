#pragma once
// Rect layout of a UI element, in reference units inside its parent's rect. The element's
// transform is kept in step: localPosition is its pivot in the parent's rect (origin at the
// parent's pivot). Moving the transform directly (transform.localPosition, SetPosition) is
// taken over into anchoredPosition at the next layout, so both ways of placing it work.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Transform.h"

class Canvas;

class RectTransform final : public Component {
 public:
  /// Corners of the anchor box in the parent's rect, 0..1. Default centre.
  Vector2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
  /// Point of this rect that is placed, 0..1 from the bottom left. Default centre.
  Vector2 pivot{0.5f, 0.5f};
  /// Pivot offset from the anchor reference point, reference units. Default none.
  Vector2 anchoredPosition;
  /// Size beyond the anchor box, reference units. Default 100 × 100.
  Vector2 sizeDelta{100.f, 100.f};

  /// Width and height in reference units.
  Vector2 rectSize() const;
  /// The same inside a parent rect of `parentSize` (walks of a whole tree hand sizes down).
  Vector2 SizeIn(Vector2 parentSize) const { return Mul(anchorMax - anchorMin, parentSize) + sizeDelta; }
  /// Bottom-left corner of the rect in its own local space.
  Vector2 rectMin() const;
  /// Whether a screen pixel (y up) falls inside the rect as drawn (scale and rotation included).
  bool ContainsScreenPoint(Vector2 px) const;
  /// The same for an element whose layout is already up to date (a raycast lays out every
  /// canvas first), given the pixel in its canvas's world and the element's rect size.
  bool ContainsLaidOut(Vector3 canvasWorld, Vector2 size) const;
  /// World position of the rect's centre (the canvas's world: see Canvas).
  Vector3 WorldCenter() const;
  /// Screen pixel (y up) of the rect's centre.
  Vector2 ScreenCenter() const;
  /// Point of this rect under a screen pixel, in its local space (pivot at the origin).
  Vector2 ScreenToLocal(Vector2 px) const;

  /// Sets anchors, pivot and position in one call (layout code in scenes).
  RectTransform& Set(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 anchoredPosition, Vector2 sizeDelta);
  /// Fills the parent: anchors at its corners, no size beyond them.
  RectTransform& Stretch();

  /// Writes the layout into the transform (and first into the parents'); returns the canvas.
  Canvas* UpdateLayout();
  /// Writes this element's layout into its transform, taking its parents as laid out.
  void ApplyLocal();
  /// The same with the parent's rect size and pivot already known (a tree laid out at once).
  void ApplyLocal(Vector2 parentSize, Vector2 parentPivot);
  /// The canvas this element belongs to, or nullptr.
  Canvas* canvas() const;

  void Awake() override;

 private:
  friend class Canvas;
  static Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  // ApplyLocal for an element that is no canvas root of its own (inline: a raycast lays out
  // every element of every canvas).
  void Place(Vector2 parentSize, Vector2 parentPivot);
  Vector2 ParentSize() const;
  Vector2 ParentPivot() const;
  Vector3 lastLocal_;
  bool placed_ = false;
};

inline void RectTransform::Place(Vector2 ps, Vector2 pp) {
  Vector3& lp = transform->localPosition;
  if (placed_ && (lp.x != lastLocal_.x || lp.y != lastLocal_.y)) {
    // Someone moved the transform itself: keep the move.
    anchoredPosition.x += lp.x - lastLocal_.x;
    anchoredPosition.y += lp.y - lastLocal_.y;
  }
  const Vector2 amin = Mul(anchorMin - pp, ps), amax = Mul(anchorMax - pp, ps);
  const Vector2 ref = amin + Mul(amax - amin, pivot);
  lp.x = ref.x + anchoredPosition.x;
  lp.y = ref.y + anchoredPosition.y;
  lastLocal_ = lp;
  placed_ = true;
}

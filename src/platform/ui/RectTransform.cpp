/*
 * Turns anchors, pivot, offset and size into a rect size and a transform position. Sizes are asked
 * up the parent chain to a root canvas, which takes its size from the screen, or to a parent
 * without a rect, which counts as zero. WorldCenter and ContainsScreenPoint update the layout
 * before reading the transform; ScreenToLocal and ContainsLaidOut use it as it stands, so their
 * callers need a current layout.
 */
#include "platform/ui/RectTransform.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"

namespace {

// The canvas of this object when the object is that canvas's root.
Canvas* OwnRootCanvas(const GameObject* obj) {
  auto* c = obj->GetComponent<Canvas>();
  return c && Canvas::Of(obj) == c ? c : nullptr;
}
}  // namespace

void RectTransform::Awake() {
  // Built by a scene: the transform starts where the layout puts it, not as a move.
  placed_ = false;
}

Vector2 RectTransform::ParentSize() const {
  GameObject* p = gameObject->parent_;
  if (!p) return {};
  auto* prt = p->GetComponent<RectTransform>();
  return prt ? prt->rectSize() : Vector2{};
}

Vector2 RectTransform::ParentPivot() const {
  GameObject* p = gameObject->parent_;
  auto* prt = p ? p->GetComponent<RectTransform>() : nullptr;
  return prt ? prt->pivot : Vector2{0.5f, 0.5f};
}

Vector2 RectTransform::rectSize() const {
  if (Canvas* c = OwnRootCanvas(gameObject)) return c->size();
  // Anchors (0, 0) to (1, 1) in a 480 × 800 parent with sizeDelta (-20, 0) give 460 × 800.
  return SizeIn(ParentSize());
}

Vector2 RectTransform::rectMin() const {
  Vector2 s = rectSize();
  return {-pivot.x * s.x, -pivot.y * s.y};
}

Canvas* RectTransform::canvas() const { return Canvas::Of(gameObject); }

void RectTransform::ApplyLocal() {
  if (Canvas* c = OwnRootCanvas(gameObject)) {
    c->UpdatePlacement();
    return;
  }
  ApplyLocal(ParentSize(), ParentPivot());
}

void RectTransform::ApplyLocal(Vector2 ps, Vector2 pp) {
  if (Canvas* c = OwnRootCanvas(gameObject)) {
    c->UpdatePlacement();
    return;
  }
  Place(ps, pp);
}

Canvas* RectTransform::UpdateLayout() {
  // Parents go first because this world position builds on theirs. The climb stops at the first
  // parent without a RectTransform.
  if (GameObject* p = gameObject->parent_)
    if (auto* prt = p->GetComponent<RectTransform>()) prt->UpdateLayout();
  ApplyLocal();
  return canvas();
}

Vector2 RectTransform::ScreenToLocal(Vector2 px) const {
  Canvas* c = canvas();
  if (!c) return {};
  return transform->InverseTransformPoint(c->ScreenToCanvasWorld(px)).xy();
}

bool RectTransform::ContainsScreenPoint(Vector2 px) const {
  // The const is cast away because layout writes the transform and may take a direct move over
  // into anchoredPosition.
  Canvas* c = const_cast<RectTransform*>(this)->UpdateLayout();
  if (!c) return false;
  return ContainsLaidOut(c->ScreenToCanvasWorld(px), rectSize());
}

bool RectTransform::ContainsLaidOut(Vector3 canvasWorld, Vector2 s) const {
  const Vector2 p = transform->InverseTransformPoint(canvasWorld).xy(), mn{-pivot.x * s.x, -pivot.y * s.y};
  // Edges count as inside, so a point on the border of two touching rects is in both.
  return p.x >= mn.x && p.y >= mn.y && p.x <= mn.x + s.x && p.y <= mn.y + s.y;
}

Vector3 RectTransform::WorldCenter() const {
  const_cast<RectTransform*>(this)->UpdateLayout();
  const Vector2 mn = rectMin(), s = rectSize();
  return transform->TransformPoint(Vector3(mn.x + s.x * 0.5f, mn.y + s.y * 0.5f, 0.f));
}

Vector2 RectTransform::ScreenCenter() const {
  Canvas* c = canvas();
  Vector3 w = WorldCenter();
  return c ? c->CanvasWorldToScreen(w) : w.xy();
}

RectTransform& RectTransform::Set(Vector2 amin, Vector2 amax, Vector2 pv, Vector2 pos, Vector2 sd) {
  anchorMin = amin;
  anchorMax = amax;
  pivot = pv;
  anchoredPosition = pos;
  sizeDelta = sd;
  // Otherwise a transform moved by 15 since the last layout would have those 15 added to the new
  // anchoredPosition.
  placed_ = false;  // a fresh placement, not a move of the transform
  return *this;
}

RectTransform& RectTransform::Stretch() { return Set({0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {}, {}); }

#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEvents.h"

namespace {
std::vector<Canvas*>& Registry() {
  static std::vector<Canvas*> list;
  return list;
}

// Any tree: each element asks whether it is a canvas root of its own.
void LayoutBelow(GameObject* obj) {
  // Laying out changes positions only, never sizes: the children share one look at this
  // object's rect size.
  bool known = false;
  Vector2 size, pivot{0.5f, 0.5f};
  for (auto& ch : obj->children_) {
    if (auto* rt = ch->GetComponent<RectTransform>()) {
      if (!known) {
        if (auto* own = obj->GetComponent<RectTransform>()) {
          size = own->rectSize();
          pivot = own->pivot;
        }
        known = true;
      }
      rt->ApplyLocal(size, pivot);
    }
    LayoutBelow(ch.get());
  }
}
}  // namespace

float Canvas::scaleFactor() const {
  const float sx = static_cast<float>(Screen::width) / std::max(1.f, referenceResolution.x);
  const float sy = static_cast<float>(Screen::height) / std::max(1.f, referenceResolution.y);
  if (sx <= 0.f || sy <= 0.f) return 1.f;
  if (scaleMode == ScaleMode::Expand) return std::min(sx, sy);
  // Blended in log space so a width match of 2 and a height match of 0.5 meet at 1.
  const float m = Mathf::Clamp01(matchWidthOrHeight);
  return std::exp2(std::log2(sx) * (1.f - m) + std::log2(sy) * m);
}

bool Canvas::usesCamera() const { return mode == Mode::CameraSpace && Camera::main; }

float Canvas::worldPerUnit() const {
  const float s = scaleFactor();
  return usesCamera() ? s / Camera::main->pixelsPerUnit() : s;
}

Vector2 Canvas::size() const {
  const float s = scaleFactor();
  return {static_cast<float>(Screen::width) / s, static_cast<float>(Screen::height) / s};
}

Vector3 Canvas::ScreenToCanvasWorld(Vector2 px) const {
  if (usesCamera()) return Camera::main->ScreenToWorldPoint(Vector3(px.x, px.y, planeDistance));
  return {px.x, px.y, 0.f};
}

Vector2 Canvas::CanvasWorldToScreen(Vector3 world) const {
  if (usesCamera()) return Camera::main->WorldToScreenPoint(world).xy();
  return world.xy();
}

void Canvas::UpdatePlacement() {
  if (!rect_) return;
  const Vector2 sz = size();
  rect_->anchorMin = rect_->anchorMax = rect_->pivot = {0.5f, 0.5f};
  rect_->anchoredPosition = {};
  rect_->sizeDelta = sz;
  Transform& t = gameObject->transform;
  t.localRotationZ = 0.f;
  const float k = worldPerUnit();
  Vector3 parentScale{1.f, 1.f, 1.f};
  if (Transform* p = t.parent()) parentScale = p->lossyScale();
  auto div = [](float a, float b) { return b == 0.f ? a : a / b; };
  t.localScale = {div(k, parentScale.x), div(k, parentScale.y), 1.f};
  t.SetPosition(ScreenToCanvasWorld({Screen::width * 0.5f, Screen::height * 0.5f}));
  rect_->lastLocal_ = t.localPosition;
  rect_->placed_ = true;
}

void Canvas::LayoutTree() {
  UpdatePlacement();
  // Below a live canvas no element is a canvas root of its own, so sizes follow from the
  // parents' alone and are handed down instead of asked again up the tree for every parent.
  if (!Of(gameObject)) return LayoutBelow(gameObject);
  auto* own = gameObject->GetComponent<RectTransform>();
  LayoutChildren(gameObject, own ? own->rectSize() : Vector2{}, own ? own->pivot : Vector2{0.5f, 0.5f});
}

void Canvas::LayoutChildren(GameObject* obj, Vector2 size, Vector2 pivot) {
  for (auto& ch : obj->children_) {
    GameObject* c = ch.get();
    auto* rt = c->GetComponent<RectTransform>();
    if (rt) rt->Place(size, pivot);
    if (c->children_.empty()) continue;
    if (rt)
      LayoutChildren(c, rt->SizeIn(size), rt->pivot);
    else
      LayoutChildren(c, {}, {0.5f, 0.5f});
  }
}

Canvas* Canvas::Of(const GameObject* obj) {
  Canvas* found = nullptr;
  for (const GameObject* o = obj; o; o = o->parent_)
    if (auto* c = o->GetComponent<Canvas>()) found = c;
  return found;
}

std::vector<Canvas*> Canvas::RootsInDrawOrder() {
  std::vector<Canvas*> out;
  for (Canvas* c : Registry())
    if (c->isActiveAndEnabled() && Of(c->gameObject) == c) out.push_back(c);
  // Camera-space canvases draw among the world by layer; overlays go over everything.
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    const bool oa = !a->usesCamera(), ob = !b->usesCamera();
    if (oa != ob) return ob;
    if (!oa) {
      const int la = Renderer::SortingLayerIndex(a->sortingLayer), lb = Renderer::SortingLayerIndex(b->sortingLayer);
      if (la != lb) return la < lb;
    }
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    if (!oa) {
      const float za = a->transform->position().z, zb = b->transform->position().z;
      if (za != zb) return za > zb;
    }
    return false;
  });
  return out;
}

void Canvas::Awake() {
  rect_ = gameObject->GetComponent<RectTransform>();
  if (!rect_) rect_ = gameObject->AddComponent<RectTransform>();
  Registry().push_back(this);
  UI::Install();
  UpdatePlacement();
}

void Canvas::OnDestroy() { std::erase(Registry(), this); }

/*
 * Lets animation code read and write an object's position and opacity without knowing whether it
 * is a UI element or a scene sprite. With a RectTransform, x and y live in anchoredPosition and
 * only z in the transform, and each position write is followed by a layout update. Graphic() finds
 * the component whose alpha Alpha() and SetAlpha() then work on.
 */
#include "platform/anim/AnimTarget.h"

#include <typeinfo>

#include "platform/engine/GameObject.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace AnimTarget {

Vector3 LocalPosition(const GameObject& obj) {
  Vector3 p = obj.transform.localPosition;
  if (auto* rt = obj.GetComponent<RectTransform>()) {
    p.x = rt->anchoredPosition.x;
    p.y = rt->anchoredPosition.y;
  }
  return p;
}

void SetLocalPosition(GameObject& obj, Vector3 p) {
  if (auto* rt = obj.GetComponent<RectTransform>()) {
    rt->anchoredPosition = {p.x, p.y};
    obj.transform.localPosition.z = p.z;
    rt->UpdateLayout();
    return;
  }
  obj.transform.localPosition = p;
}

void SetLocalPositionAxis(GameObject& obj, int axis, float v) {
  // As SetLocalPosition(LocalPosition() with one axis changed), asking for the rect once.
  if (auto* rt = obj.GetComponent<RectTransform>()) {
    // Axis 0 is x, 1 is y and anything else is z, here and below.
    if (axis == 0) rt->anchoredPosition.x = v;
    else if (axis == 1) rt->anchoredPosition.y = v;
    else obj.transform.localPosition.z = v;
    rt->UpdateLayout();
    return;
  }
  (axis == 0 ? obj.transform.localPosition.x : axis == 1 ? obj.transform.localPosition.y : obj.transform.localPosition.z) = v;
}

Component* Graphic(const GameObject& obj) {
  for (auto& c : obj.components()) {
    Component* raw = c.get();
    // A component already marked for destruction is passed over, so a later one can be found.
    if (raw->destroyPending_) continue;
    if (raw->type_ == &typeid(SpriteRenderer) || raw->type_ == &typeid(Image) || raw->type_ == &typeid(Text)) return raw;
  }
  return nullptr;
}

float Alpha(const Component* g) {
  if (auto* sr = dynamic_cast<const SpriteRenderer*>(g)) return sr->color.a;
  if (auto* im = dynamic_cast<const Image*>(g)) return im->color.a;
  if (auto* tx = dynamic_cast<const Text*>(g)) return tx->color.a;
  // Without a known graphic the object counts as fully opaque.
  return 1.f;
}

bool SetAlpha(Component* g, float a) {
  // The three graphics are final types: their exact type answers without a dynamic cast.
  if (!g) return false;
  if (g->type_ == &typeid(SpriteRenderer)) return static_cast<SpriteRenderer*>(g)->color.a = a, true;
  if (g->type_ == &typeid(Image)) return static_cast<Image*>(g)->color.a = a, true;
  if (g->type_ == &typeid(Text)) return static_cast<Text*>(g)->color.a = a, true;
  // Reached when type_ holds another address; C++ does not promise a single type_info object per
  // type, so the casts decide by the real type.
  if (auto* sr = dynamic_cast<SpriteRenderer*>(g)) { sr->color.a = a; return true; }
  if (auto* im = dynamic_cast<Image*>(g)) { im->color.a = a; return true; }
  if (auto* tx = dynamic_cast<Text*>(g)) { tx->color.a = a; return true; }
  return false;
}

}  // namespace AnimTarget

/*
 * Builds UI objects in code, each helper resting on the simpler ones. Rect and Stretch create an
 * object and place it; Label, MakeButton and Overlay call them and then add text, images, a click
 * handler or an opening animation. Nothing is kept here between calls: callers get back the new
 * object or component and wire up the rest themselves.
 */
#include "scenes/UiKit.h"

#include <algorithm>

#include "platform/anim/Tween.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace UiKit {

GameObject* Rect(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 pivot, Vector2 pos, Vector2 size) {
  // A null parent is allowed and creates the object without a parent transform.
  GameObject* obj = GameObject::Create(name, parent ? &parent->transform : nullptr);
  auto* rt = obj->AddComponent<RectTransform>();
  // Both anchors sit on one point, so sizeDelta is the object's own size and does not follow the
  // parent's.
  rt->anchorMin = rt->anchorMax = anchor;
  rt->pivot = pivot;
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return obj;
}

GameObject* Rect(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size) {
  return Rect(parent, name, anchor, anchor, pos, size);
}

GameObject* Stretch(GameObject* parent, const std::string& name) {
  GameObject* obj = GameObject::Create(name, parent ? &parent->transform : nullptr);
  obj->AddComponent<RectTransform>()->Stretch();
  return obj;
}

Image* AddImage(GameObject* obj, const std::string& sprite, bool raycast) {
  auto* im = obj->AddComponent<Image>();
  im->sprite = sprite;
  im->raycastTarget = raycast;
  return im;
}

Text* Label(GameObject* parent, const std::string& name, const std::string& text, int size, Vector2 pos, Vector2 box,
            Color color, bool bold) {
  GameObject* obj = Rect(parent, name, {0.5f, 0.5f}, pos, box);
  auto* t = obj->AddComponent<Text>();
  t->text = text;
  t->fontSize = size;
  t->color = color;
  t->bold = bold;
  t->shadow = true;
  t->bestFit = true;  // a longer translation shrinks instead of spilling out
  return t;
}

Button* MakeButton(GameObject* parent, const std::string& name, const std::string& sprite, Vector2 pos, Vector2 size,
                   const std::string& icon, const std::string& label, std::function<void()> onClick) {
  GameObject* obj = Rect(parent, name, {0.5f, 0.5f}, pos, size);
  AddImage(obj, sprite, true);
  auto* b = obj->AddComponent<Button>();
  // An empty onClick adds no listener; the caller can add one through the returned button.
  if (onClick) b->AddListener(std::move(onClick));
  float side = std::min(size.x, size.y);
  if (!icon.empty()) {
    // With a label the icon moves to the left end: a 200 × 60 button has side 60, so the icon is
    // 36 square and centred at x = -70. Alone, it sits in the middle.
    Vector2 at = label.empty() ? Vector2{0.f, 0.f} : Vector2{-size.x * 0.5f + side * 0.5f, 0.f};
    GameObject* ic = Rect(obj, "Icon", {0.5f, 0.5f}, at, {side * 0.6f, side * 0.6f});
    AddImage(ic, icon);
  }
  // The label must not be empty here, since its character count is a divisor below.
  if (!label.empty()) {
    Vector2 at = icon.empty() ? Vector2{0.f, 2.f} : Vector2{side * 0.3f, 2.f};
    // Capitals of the bold face run about 0.72 em wide; keep the word inside the plate.
    float room = size.x - 34.f - (icon.empty() ? 0.f : side * 0.6f);
    // Characters, not bytes: a translated label may be several bytes a character.
    const auto chars = std::count_if(label.begin(), label.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    // The smaller of two limits wins, height or width. On a 200 × 60 button with an icon, room is
    // 200 - 34 - 36 = 130 and the height allows 21.6. Four characters would fit at 45, so the font
    // is 21; ten fit only at 18.05, so it is 18.
    float font = std::min(size.y * 0.36f, room / (0.72f * static_cast<float>(chars)));
    Label(obj, "Label", label, static_cast<int>(font), at, {room, size.y}, kCream);
  }
  return b;
}

GameObject* Overlay(GameObject* canvas, const std::string& name, const std::string& sprite, Vector2 size) {
  GameObject* shade = Stretch(canvas, name);
  // The shade is a raycast target so that taps beside the panel land on it and not on what lies
  // beneath.
  Image* dim = AddImage(shade, "", true);
  dim->color = Color{0.03f, 0.02f, 0.08f, 0.62f};
  GameObject* panel = Rect(shade, "Panel", {0.5f, 0.5f}, {0.f, 0.f}, size);
  AddImage(panel, sprite, true);
  // Panels spring open on real time, since most of them open with the clock frozen.
  auto* tw = panel->AddComponent<Tween>();
  tw->prop = Tween::Prop::Scale;
  tw->from = {0.6f, 0.6f, 1.f};
  tw->to = {1.f, 1.f, 1.f};
  tw->duration = 0.3f;
  // OutBack runs a little past full size before settling at 1, which gives the spring.
  tw->ease = Tween::Ease::OutBack;
  return panel;
}

}  // namespace UiKit

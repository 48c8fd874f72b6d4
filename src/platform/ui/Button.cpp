/*
 * Turns pointer presses and releases into a shrink, a tint and listener calls; pressed_ links
 * them, so a release clicks only while a press is still held.
 */
#include "platform/ui/Button.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"

void Button::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Image>();
  restScale_ = transform->localScale;
}

void Button::AddListener(std::function<void()> call) { onClick.push_back(std::move(call)); }

void Button::Click() {
  if (!interactable || !isActiveAndEnabled()) return;
  auto listeners = onClick;  // a listener may change the list (or leave the scene)
  for (auto& f : listeners)
    if (f) f();
}

void Button::SetPressed(bool on) {
  // Without this a repeated press would save the shrunk scale as the rest scale, and release would
  // restore 0.94 instead of 1.
  if (on == pressed_) return;
  pressed_ = on;
  Vector3& s = transform->localScale;
  if (on) {
    restScale_ = s;
    s.x *= pressedScale;
    s.y *= pressedScale;
  } else {
    s.x = restScale_.x;
    s.y = restScale_.y;
  }
  LateUpdate();
}

void Button::OnUiPress(const PointerEventData&) {
  if (interactable) SetPressed(true);
}

void Button::OnUiRelease(const PointerEventData&, bool inside) {
  // Read before SetPressed clears it; a press already cancelled by OnDisable gives no click.
  const bool was = pressed_;
  SetPressed(false);
  if (was && inside) Click();
}

void Button::LateUpdate() {
  if (Image* g = targetGraphic.get())
    g->tint = !interactable ? disabledTint : pressed_ ? pressedTint : Color::White();
}

void Button::OnDisable() {
  SetPressed(false);
  if (Image* g = targetGraphic.get()) g->tint = interactable ? Color::White() : disabledTint;
}

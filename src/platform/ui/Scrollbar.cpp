/*
 * Pointer input becomes a value here: a press records in grab_ where the handle is held, and
 * dragging goes through MoveTo, which solves for the value that keeps that point under the
 * pointer.
 */
#include "platform/ui/Scrollbar.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"

void Scrollbar::SetValue(float v) {
  v = Mathf::Clamp01(v);
  const bool changed = v != value;
  value = v;
  UpdateHandle();
  if (!changed) return;
  // Loops over a copy, so a listener may add or remove listeners without invalidating the
  // iteration.
  auto listeners = onValueChanged;
  for (auto& f : listeners)
    if (f) f(value);
}

void Scrollbar::SetValueWithoutNotify(float v) {
  value = Mathf::Clamp01(v);
  UpdateHandle();
}

void Scrollbar::UpdateHandle() {
  RectTransform* h = handleRect.get();
  if (!h) return;
  const float s = Mathf::Clamp01(size);
  // The handle travels over the share it does not cover: value 0.5 with size 0.2 gives lo 0.4, so
  // the anchors span 0.4 to 0.6.
  const float lo = Mathf::Clamp01(value) * (1.f - s);
  h->anchorMin = {0.f, lo};
  h->anchorMax = {1.f, lo + s};
  h->anchoredPosition = {};
  h->sizeDelta = {};
}

void Scrollbar::OnUiPress(const PointerEventData& e) {
  auto* track = GetComponent<RectTransform>();
  if (!track) return;
  const Vector2 mn = track->rectMin(), sz = track->rectSize();
  const float handleLen = Mathf::Clamp01(size) * sz.y;
  const float handleLo = mn.y + Mathf::Clamp01(value) * (sz.y - handleLen);
  const float y = track->ScreenToLocal(e.position).y;
  if (handleLen > 0.f && y >= handleLo && y <= handleLo + handleLen) {
    grab_ = (y - handleLo) / handleLen;  // held where it was taken
  } else {
    grab_ = 0.5f;  // a tap on the track brings the handle's middle there
    MoveTo(e);
  }
}

void Scrollbar::OnUiBeginDrag(const PointerEventData& e) { MoveTo(e); }
void Scrollbar::OnUiDrag(const PointerEventData& e) { MoveTo(e); }

void Scrollbar::MoveTo(const PointerEventData& e) {
  auto* track = GetComponent<RectTransform>();
  if (!track) return;
  const Vector2 mn = track->rectMin(), sz = track->rectSize();
  const float handleLen = Mathf::Clamp01(size) * sz.y;
  const float room = sz.y - handleLen;
  // A handle as long as its track has nowhere to go, and the division below needs room above zero.
  if (room <= 0.f) return;
  const float y = track->ScreenToLocal(e.position).y;
  SetValue((y - mn.y - grab_ * handleLen) / room);
}

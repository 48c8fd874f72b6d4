#pragma once
// A vertical scroll bar: value 0 puts the handle at the bottom, 1 at the top; size is the
// handle's share of the bar. Dragging the bar moves the handle.
#include <functional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/UiEvents.h"

class RectTransform;

class Scrollbar : public Component, public UiPointerHandler {
 public:
  /// 0..1. Default 0.
  float value = 0.f;
  /// Handle length over the bar's, 0..1. Default 0.2.
  float size = 0.2f;
  std::vector<std::function<void(float)>> onValueChanged;
  /// The handle, a child whose anchors the bar sets. Default none.
  Ref<RectTransform> handleRect;
  /// Takes drags. Default on.
  bool interactable = true;

  /// Sets the value (clamped); listeners hear of a change.
  void SetValue(float v);
  /// Sets the value without telling the listeners (a scroll area following its content).
  void SetValueWithoutNotify(float v);
  /// Places the handle for the value and size.
  void UpdateHandle();

  bool HandlesPress() const override { return interactable; }
  bool HandlesDrag() const override { return interactable; }
  void OnUiPress(const PointerEventData& e) override;
  void OnUiBeginDrag(const PointerEventData& e) override;
  void OnUiDrag(const PointerEventData& e) override;

  /// Keeps the handle in step with a value set as a plain field.
  void LateUpdate() override { UpdateHandle(); }

 private:
  void MoveTo(const PointerEventData& e);
  float grab_ = 0.5f;  // where on the handle the pointer holds it, 0..1
};

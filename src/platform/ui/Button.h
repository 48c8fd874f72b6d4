#pragma once
// A button: darker and a little smaller while held, clicks when released over it.
#include <functional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Math.h"
#include "platform/ui/UiEvents.h"

class Image;

class Button : public Component, public UiPointerHandler {
 public:
  /// Takes clicks; when off the button is drawn dimmed. Default on.
  bool interactable = true;
  std::vector<std::function<void()>> onClick;
  /// The graphic the pressed and disabled looks tint; default the button's own image.
  Ref<Image> targetGraphic;
  /// Scale while held. Default 0.94.
  float pressedScale = 0.94f;
  /// Tints of the target graphic. Defaults: held darker, not interactable greyed.
  Color pressedTint{0.78f, 0.78f, 0.78f, 1.f};
  Color disabledTint{0.6f, 0.6f, 0.6f, 0.6f};

  void AddListener(std::function<void()> call);
  void RemoveAllListeners() { onClick.clear(); }
  /// Clicks as a tap would: the listeners run when the button is interactable and active.
  void Click();
  bool isPressed() const { return pressed_; }

  bool HandlesPress() const override { return true; }
  void OnUiPress(const PointerEventData&) override;
  void OnUiRelease(const PointerEventData&, bool inside) override;

  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  void SetPressed(bool on);
  bool pressed_ = false;
  Vector3 restScale_;
};

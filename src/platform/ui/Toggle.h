#pragma once
// An on/off switch: a tap flips it; its graphic (a check mark) shows while on.
#include <functional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/UiEvents.h"

class Toggle : public Component, public UiPointerHandler {
 public:
  /// Default off.
  bool isOn = false;
  /// Takes taps. Default on.
  bool interactable = true;
  std::vector<std::function<void(bool)>> onValueChanged;
  /// Shown while on, hidden while off. Default none.
  Ref<GameObject> graphic;

  /// Sets the state; listeners hear of a change.
  void SetIsOn(bool on);
  /// Sets the state without telling the listeners (loading a stored setting).
  void SetIsOnWithoutNotify(bool on);
  void AddListener(std::function<void(bool)> call) { onValueChanged.push_back(std::move(call)); }

  bool HandlesPress() const override { return true; }
  void OnUiRelease(const PointerEventData&, bool inside) override;

  void OnEnable() override;
  void LateUpdate() override;

 private:
  void ShowGraphic();
};

/*
 * Flips isOn on a release inside and mirrors it to the graphic, telling listeners only when
 * SetIsOn changes the state.
 */
#include "platform/ui/Toggle.h"

void Toggle::SetIsOn(bool on) {
  if (on == isOn) return;
  isOn = on;
  ShowGraphic();
  auto listeners = onValueChanged;
  for (auto& f : listeners)
    if (f) f(isOn);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn = on;
  ShowGraphic();
}

void Toggle::OnUiRelease(const PointerEventData&, bool inside) {
  if (inside && interactable && isActiveAndEnabled()) SetIsOn(!isOn);
}

void Toggle::ShowGraphic() {
  // Compares first, so the per-frame call from LateUpdate reaches SetActive only on a mismatch.
  if (GameObject* g = graphic.get(); g && g->activeSelf() != isOn) g->SetActive(isOn);
}

void Toggle::OnEnable() { ShowGraphic(); }

// isOn is a plain field: a scene may set it directly.
void Toggle::LateUpdate() { ShowGraphic(); }

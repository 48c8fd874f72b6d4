/*
 * Each enable rewinds the tween to zero before playing; a missing child or tween is skipped.
 */
#include "scenes/PanelTween.h"

#include "platform/anim/Tween.h"
#include "platform/engine/GameObject.h"

void PanelTween::OnEnable() {
  if (Transform* panel = transform->Find("Panel"))
    if (auto* tw = panel->gameObject->GetComponent<Tween>()) {
      tw->Sample(0.f);
      tw->PlayForward();
    }
}

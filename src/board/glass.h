#pragma once
// Switches the red-glass flash off when its animation has played, so it can play again.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class Animator;

class glass : public Component {
 public:
  /// The red-glass flash's animator (the same as EffectSpawner::redglass).
  Ref<Animator> amin;
  /// Called by the flash animation's last event.
  void DisableAnimator();
};

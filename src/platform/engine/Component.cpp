/*
 * Switches components on and off and passes tick resting on to World.
 */
#include "platform/engine/Component.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // Listing and start bookkeeping come before the hooks, so OnEnable and OnDisable already see the
  // new state.
  World::Relist(this);
  if (on) World::MayStart(this);
  if (!awoken_ || destroyPending_ || !gameObject || !gameObject->activeInHierarchy()) return;
  if (on)
    OnEnable();
  else
    OnDisable();
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && gameObject && gameObject->activeInHierarchy();
}

void Component::RestTicks() { World::Rest(this); }
void Component::RejoinTicks() { World::Rejoin(this); }

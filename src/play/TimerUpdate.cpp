/*
 * Calls Timer::Tick every frame while its gate is open; Timer::Win closes the gate to keep the
 * remaining time.
 */
#include "play/TimerUpdate.h"

#include "play/Timer.h"

void TimerUpdate::Awake() { Instance = this; }

void TimerUpdate::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void TimerUpdate::Update() {
  if (bIsAllowUpdateTick && Timer::timer) Timer::timer->Tick();
}

void TimerUpdate::enableUpdateTick() { bIsAllowUpdateTick = true; }

void TimerUpdate::disableUpdateTick() { bIsAllowUpdateTick = false; }

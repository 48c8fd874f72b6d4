#pragma once
// Per-frame driver of the countdown, with a gate closed while the board is rebuilt.
#include "platform/engine/Component.h"

class TimerUpdate : public Component {
 public:
  /// The live instance.
  inline static TimerUpdate* Instance = nullptr;
  /// The tick gate. Default open.
  bool bIsAllowUpdateTick = true;

  void Awake() override;
  void OnDestroy() override;
  /// Ticks the timer while the gate is open.
  void Update() override;
  void enableUpdateTick();
  void disableUpdateTick();
};

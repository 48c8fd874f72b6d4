#pragma once
// The drop-and-refill countdown: when it runs out, jewels fall, new ones fall in from above,
// and the bonus power and the star are placed when due.
#include "platform/engine/Component.h"

class NoMoreMoveController;

class SpawnController : public Component {
 public:
  /// Seconds to the next drop and refill.
  float DELAY = 0.f;
  NoMoreMoveController* scriptNoMoreMoveC = nullptr;

  void Update() override;
  Routine DropAndSpawn();
  void Drop();
  void Spawn();
  Routine IEEnableCheckNoMoreMove();
  void BonusPower();
  void ShowStar();
};

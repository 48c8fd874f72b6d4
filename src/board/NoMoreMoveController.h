#pragma once
// The settled-board countdown: once nothing falls, asks the move finder for a move; without
// one, level mode reshuffles and classic mode ends.
#include "platform/engine/Component.h"

class NoMoreMoveController : public Component {
 public:
  /// Seconds to the next settled-board check.
  float DELAY = 0.f;

  void Update() override;
  Routine checkNomoremove();
  Routine ReSpawnGrib();
};

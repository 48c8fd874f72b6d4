#pragma once
// The star's arrival effect: heads for its parent's origin, then follows the star jewel, and
// reveals the star 1.75 s after it appeared.
#include "platform/engine/Component.h"

class StarMove : public Component {
 public:
  /// Target local x; −1 = no target.
  float X = -1.f;
  /// Target local y; −1 = no target.
  float Y = -1.f;
  /// The effect now follows the star jewel.
  bool actived = false;

  /// Starts the arrival sequence when the effect first becomes active.
  void OnEnable() override;
  void Update() override;
  /// Moves local x towards `x` at 6 units a second, snapping within 0.15.
  void MoveToX(float x);
  /// Moves local y towards `y` at 8 units a second, snapping within 0.15.
  void MoveToY(float y);
  /// The arrival sequence.
  Routine Arrival();

 private:
  bool arrivalStarted_ = false;
};

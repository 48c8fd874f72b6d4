#pragma once
// Keeps the whole board in view: the play camera shows its usual height, and more when the
// screen is too narrow for the board's width at that height.
#include "platform/engine/Component.h"

class PlayCameraFit : public Component {
 public:
  /// Half the visible height on a screen of the usual shape.
  float baseSize = 7.f;
  /// Half the width that must always be seen: the cells and their frame, with a little air.
  float halfWidth = 3.9f;

  void Awake() override;
  /// Before the board reads touches and before anything is drawn.
  void Update() override;

 private:
  void Fit();
};

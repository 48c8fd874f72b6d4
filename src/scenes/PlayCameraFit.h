#pragma once
// Keeps the whole board in view: the play camera shows its usual height, and more when the
// screen is too narrow for the board's width at that height. A bottom inset (an ads banner)
// lifts the bottom row by its height, so the board must rise as much: the view's top stays
// and everything down to the board's lower edge is drawn that much smaller.
#include "platform/engine/Component.h"

class PlayCameraFit : public Component {
 public:
  /// Half the visible height on a screen of the usual shape.
  float baseSize = 7.f;
  /// Half the width that must always be seen: the cells and their frame, with a little air.
  float halfWidth = 3.9f;
  /// World height of the board frame's lower edge. Default -5.1.
  float boardBottom = -5.1f;

  void Awake() override;
  /// Before the board reads touches and before anything is drawn.
  void Update() override;
  /// Again after the frame's updates, so a banner shown this frame is honoured when it draws.
  void LateUpdate() override;

 private:
  void Fit();
  float baseY_ = 0.f;  // the camera's height with no inset
  // What the last fit was worked out from, and what it wrote.
  struct Inputs {
    int width, height;
    float bottomInset, baseSize, halfWidth, boardBottom, baseY;
  };
  bool fitted_ = false;
  Inputs fitFrom_{};
  float fitSize_ = 0.f, fitY_ = 0.f;
};

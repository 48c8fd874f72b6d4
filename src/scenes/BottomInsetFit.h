#pragma once
// Keeps a bottom-anchored UI element above the screen's bottom inset (the strip an ads banner
// takes): its laid-out height plus the inset in the canvas's units, back down when the strip
// goes.
#include "platform/engine/Component.h"

class BottomInsetFit : public Component {
 public:
  /// After the frame's updates, before the canvas lays itself out and draws.
  void LateUpdate() override;

 private:
  bool placed_ = false;
  float baseY_ = 0.f;  // the element's own height above the bottom edge
};

#pragma once
// Widens or narrows a UI element with the screen: its x scale follows screen width against
// the 480:800 base shape. Runs only when the scene calls setScale().
#include "platform/engine/Component.h"

class MultiResolution : public Component {
 public:
  inline static float BASE_WIDTH = 480.f;
  inline static float BASE_HEIGHT = 800.f;
  float baseRatio = 0.f;
  float percentScale = 1.f;

  void setScale();
};

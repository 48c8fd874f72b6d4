#pragma once
// Shrinks an element on screens narrower than its base shape (480:800 unless the scene says
// otherwise), both axes alike, so nothing is cut off at the sides; wider screens leave it.
#include "platform/engine/Component.h"

class Resolution : public Component {
 public:
  float BASE_WIDTH = 480.f;
  float BASE_HEIGHT = 800.f;
  float baseRatio = 0.f;
  float percentScale = 1.f;

  void Awake() override;
};

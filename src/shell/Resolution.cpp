/*
 * Compares the screen's width with the width the base shape has at the same height, and scales x
 * and y by that ratio when it is below 1: 540 by 1200 against 480:800 gives 540 / 720 = 0.75.
 */
#include "shell/Resolution.h"

#include "platform/engine/Transform.h"
#include "platform/input/Input.h"

void Resolution::Awake() {
  baseRatio = BASE_WIDTH / BASE_HEIGHT * static_cast<float>(Screen::height);
  if (baseRatio <= 0.f) return;
  percentScale = static_cast<float>(Screen::width) / baseRatio;
  if (percentScale < 1.f) {
    Vector3 s = transform->localScale;
    transform->localScale = {s.x * percentScale, s.y * percentScale, 1.f};
  }
}

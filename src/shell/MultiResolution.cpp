/*
 * Multiplies the x scale by the screen's width over the width the base shape has at the same
 * height: 1080 by 1920 gives 1080 / 1152 = 0.9375. It builds on the current scale, so a further
 * call compounds.
 */
#include "shell/MultiResolution.h"

#include "platform/engine/Transform.h"
#include "platform/input/Input.h"

void MultiResolution::setScale() {
  baseRatio = BASE_WIDTH / BASE_HEIGHT * static_cast<float>(Screen::height);
  if (baseRatio <= 0.f) return;
  percentScale = static_cast<float>(Screen::width) / baseRatio;
  Vector3 s = transform->localScale;
  transform->localScale = {s.x * percentScale, s.y, 1.f};
}

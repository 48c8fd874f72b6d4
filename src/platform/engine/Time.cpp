#include "platform/engine/Time.h"

#include <algorithm>

void Time::Advance(double rawSeconds) {
  rawSeconds = std::max(0.0, rawSeconds);
  ++frameCount;
  unscaledDeltaTime = static_cast<float>(rawSeconds);
  realtimeSinceStartup += rawSeconds;
  float capped = std::min(unscaledDeltaTime, maximumDeltaTime);
  deltaTime = capped * timeScale;
  time += deltaTime;
  // Exponential smoothing, seeded by the first frame so it does not ramp up from zero.
  smoothDeltaTime = frameCount == 1 ? deltaTime : smoothDeltaTime + (deltaTime - smoothDeltaTime) * 0.2f;
}

void Time::Reset() {
  deltaTime = unscaledDeltaTime = smoothDeltaTime = 0.f;
  timeScale = 1.f;
  maximumDeltaTime = 1.f / 3.f;
  time = realtimeSinceStartup = 0.0;
  frameCount = 0;
}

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
  if (deltasFull_ && deltaRuns[deltaRunCount - 1].delta != deltaTime) {
    if (deltaRunCount == kDeltaRuns) {
      deltasFull_();
      StopKeepingDeltas();
    }
    if (deltasFull_) deltaRuns[deltaRunCount++] = {frameCount, deltaTime};
  }
}

void Time::KeepDeltas(void (*full)()) {
  deltasFull_ = full;
  deltaRuns[0] = {frameCount, deltaTime};
  deltaRunCount = 1;
}

void Time::StopKeepingDeltas() {
  deltasFull_ = nullptr;
  deltaRunCount = 0;
}

void Time::Reset() {
  // Whoever keeps deltas settles with the clock it has known.
  if (deltasFull_) {
    deltasFull_();
    StopKeepingDeltas();
  }
  deltaTime = unscaledDeltaTime = smoothDeltaTime = 0.f;
  timeScale = 1.f;
  maximumDeltaTime = 1.f / 3.f;
  time = realtimeSinceStartup = 0.0;
  frameCount = 0;
}

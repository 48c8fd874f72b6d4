#pragma once
// SDL events to the engine's input queue: the left mouse button and the first finger are one
// pointer, positions in drawable pixels with y upwards; Escape and the phone's back key are
// the back key.
#include <SDL.h>

#include "platform/engine/Math.h"

class SdlInput {
 public:
  /// The window in logical points and its drawable area in pixels (they differ on HiDPI).
  void SetMetrics(int pointsW, int pointsH, int pixelsW, int pixelsH);
  /// Queues what the event means for the pointer or the back key; true when it was one.
  bool Handle(const SDL_Event& e);
  /// Releases a held pointer (focus lost mid-press), so nothing stays held.
  void ReleaseHeld();
  /// Whether a press is held.
  bool held() const { return held_; }
  /// Pixel position, y up, of a window point.
  Vector2 FromPoints(float x, float y) const;
  /// Pixel position, y up, of a touch point given as fractions of the window.
  Vector2 FromTouch(float fx, float fy) const;

 private:
  int pointsW_ = 540, pointsH_ = 960, pixelsW_ = 540, pixelsH_ = 960;
  bool held_ = false;
  bool fingerDown_ = false;
  SDL_FingerID finger_ = 0;
  Vector2 last_;
};

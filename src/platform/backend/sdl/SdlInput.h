#pragma once
// SDL events to the engine's input queue: the left mouse button and the first finger are one
// pointer, positions in drawable pixels with y upwards; Escape and the phone's back key are
// the back key. Arrows, Enter and Space and the game controllers' pad, stick, A, B and start
// drive the keyboard cursor, the back key and the pause; controllers come and go while the
// game runs.
#include <SDL.h>

#include <map>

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
  /// Closes the open controllers.
  ~SdlInput();
  /// Controllers open now.
  size_t controllers() const { return controllers_.size(); }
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
  std::map<SDL_JoystickID, SDL_GameController*> controllers_;
  // Which way each controller's stick points now (-1, 0, 1 per axis), so a push moves once.
  std::map<SDL_JoystickID, std::pair<int, int>> stick_;
  bool Key(const SDL_KeyboardEvent& k);
  bool ControllerButton(const SDL_ControllerButtonEvent& b);
  bool ControllerAxis(const SDL_ControllerAxisEvent& a);
};

#pragma once
// The frame loop. One call of Frame() is one frame, in the order the game's timelines rely on.
#include <functional>
#include <vector>

namespace Engine {

/// What the backends plug into the frame.
struct Hooks {
  /// Reads the input of this frame (events, pointer, keys). Default none.
  std::function<void()> readInput;
  /// Run after the clock step, before start hooks (web requests finish here). Default none.
  std::vector<std::function<void()>> poll;
  /// Draws the scene. Default none.
  std::function<void()> draw;
  /// Runs after removals and the scene load (the settings store's write-out). Default none.
  std::vector<std::function<void()>> endOfFrame;
  /// Run by a test harness as it ends: outside work still in flight (web requests) is
  /// cancelled, so none of it finishes into the next test. Default none.
  std::vector<std::function<void()>> cancelOutside;
};
Hooks& GetHooks();

/// Runs one frame of `rawSeconds` real time.
void Frame(double rawSeconds);
/// Removes every object (survivors too), ends every routine, resets the clock and the random
/// generator's queues. Registered scenes stay unless `forgetScenes`.
void Reset(bool forgetScenes = false);

}  // namespace Engine

#pragma once
// Work handed to the main thread: services post their answers here and the frame loop runs
// them at its poll step, so callbacks never run inside the call that asked. Posting is safe
// from any thread (the platform's answers may come on one of its own).
#include <functional>

namespace MainQueue {
/// Runs `f` on the main thread at the next frame's poll step.
void Post(std::function<void()> f);
/// Runs what was posted before this call (the frame loop; tests).
void Run();
/// Drops everything posted (engine reset).
void Clear();
/// Callbacks waiting.
size_t Pending();
}  // namespace MainQueue

#pragma once
// Timed sequences: C++20 coroutines resumed by the frame loop.
//
//   Routine Fader::FadeOut() {
//     co_await WaitForSeconds(0.5f);
//     gameObject->SetActive(false);
//   }
//   StartCoroutine(FadeOut());
//
// A routine runs at once up to its first wait and belongs to the component that started it:
// it ends when that component's object is deactivated or destroyed. Routines must not take
// parameters by reference nor be capturing lambdas (their frame outlives the caller).
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine/Time.h"

class Component;

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  enum class Wait : uint8_t { None, Frame, Seconds, Realtime, Until, EndOfFrame, Child };

  struct promise_type {
    Component* owner = nullptr;
    uint64_t id = 0;
    size_t slot = 0;           // index in the scheduler's list
    Wait wait = Wait::None;
    int yieldFrame = 0;        // frame in which the routine suspended
    double until = 0.0;        // Seconds: game time; Realtime: real time
    std::function<bool()> pred;
    promise_type* parent = nullptr;  // routine waiting for this one
    promise_type* child = nullptr;   // routine this one waits for
    bool running = false;      // on the call stack right now: destruction is deferred
    bool stopped = false;
    bool done = false;

    // Frames come from a free list by size: a board starts thousands of short routines.
    static void* operator new(size_t size);
    static void operator delete(void* frame, size_t size) noexcept;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { done = true; return {}; }
    void return_void() {}
    void unhandled_exception();
    Handle handle() { return Handle::from_promise(*this); }
  };

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  ~Routine();

  /// Hands the coroutine over to the scheduler.
  Handle Release() { Handle h = h_; h_ = {}; return h; }
  bool Valid() const { return static_cast<bool>(h_); }

  // co_await another routine: it starts at once, this one resumes when it has finished.
  bool await_ready() const noexcept { return !h_; }
  bool await_suspend(Handle parent);
  void await_resume() const noexcept {}

 private:
  Handle h_;
};

/// Identifies a started routine for StopCoroutine; stays safe after the routine ends.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

namespace detail {
// Set when a routine starts waiting for the end of the frame, so frames without one skip that walk.
inline bool g_endOfFrameWaits = false;
/// Marks the suspended routine as waiting; used by the wait objects below.
inline void SetWait(Routine::Handle h, Routine::Wait w, double until = 0.0) {
  Routine::promise_type& p = h.promise();
  p.wait = w;
  p.yieldFrame = Time::frameCount;
  p.until = until;
  if (p.pred) p.pred = nullptr;
  if (w == Routine::Wait::EndOfFrame) g_endOfFrameWaits = true;
}
/// Waits until `pred` is true.
void SetWaitUntil(Routine::Handle h, std::function<bool()> pred);
inline double GameTime() { return Time::time; }
inline double RealTime() { return Time::realtimeSinceStartup; }
}  // namespace detail

/// Resumes after `seconds` of game time (frozen while the time scale is 0).
struct WaitForSeconds {
  float seconds;
  explicit WaitForSeconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    detail::SetWait(h, Routine::Wait::Seconds, detail::GameTime() + seconds);
  }
  void await_resume() const noexcept {}
};

/// Resumes after `seconds` of real time, whatever the time scale.
struct WaitForSecondsRealtime {
  float seconds;
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    detail::SetWait(h, Routine::Wait::Realtime, detail::RealTime() + seconds);
  }
  void await_resume() const noexcept {}
};

/// Resumes in the next frame, after the tick step.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::SetWait(h, Routine::Wait::Frame); }
  void await_resume() const noexcept {}
};

/// Resumes after this frame's drawing.
struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::SetWait(h, Routine::Wait::EndOfFrame); }
  void await_resume() const noexcept {}
};

/// Resumes in the first later frame in which `pred` is true.
struct WaitUntil {
  std::function<bool()> pred;
  explicit WaitUntil(std::function<bool()> p) : pred(std::move(p)) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { detail::SetWaitUntil(h, std::move(pred)); }
  void await_resume() const noexcept {}
};

/// The scheduler, driven by the frame loop.
namespace Scheduler {
/// Starts a routine for `owner`; it runs at once up to its first wait.
RoutineHandle Start(Component* owner, Routine routine);
/// Stops one routine (safe from inside it: its frame goes when it next suspends).
void Stop(RoutineHandle handle);
/// Stops every routine of `owner`.
void StopAll(Component* owner);
/// Resumes routines waiting a frame, seconds, real seconds or a condition.
void ResumeTimed(int frame, double gameTime, double realTime);
/// Resumes routines waiting for the end of the frame.
void ResumeEndOfFrame(int frame);
/// Number of routines not yet finished (tests).
size_t ActiveCount();
/// Ends every routine (engine shutdown).
void Clear();
}  // namespace Scheduler

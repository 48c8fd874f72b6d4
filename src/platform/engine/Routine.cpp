#include "platform/engine/Routine.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace {
using Promise = Routine::promise_type;

std::vector<Promise*> g_routines;  // start order; finished slots are null until compacted
size_t g_holes = 0;                // null slots in g_routines
int g_iterating = 0;
uint64_t g_nextId = 1;
size_t g_active = 0;

#if defined(__SANITIZE_ADDRESS__)
#define LUSTRANE_FRAME_POOL 0  // the sanitizer watches each frame's own block
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUSTRANE_FRAME_POOL 0
#endif
#endif
#ifndef LUSTRANE_FRAME_POOL
#define LUSTRANE_FRAME_POOL 1
#endif

#if LUSTRANE_FRAME_POOL
// Freed frames by size class (kGrain steps); larger frames go to the heap as ever.
constexpr size_t kGrain = 32;
constexpr size_t kClasses = 64;
struct FreeFrame { FreeFrame* next; };
thread_local FreeFrame* t_freeFrames[kClasses] = {};
#endif

void Finalize(Promise* p);

// Runs a routine up to its next wait. Returns false when it finished or was stopped.
bool ResumeRaw(Promise* p) {
  p->running = true;
  p->wait = Routine::Wait::None;
  p->handle().resume();
  p->running = false;
  if (p->done || p->stopped) {
    Finalize(p);
    return false;
  }
  return true;
}

void Finalize(Promise* p) {
  g_routines[p->slot] = nullptr;
  ++g_holes;
  --g_active;
  if (p->owner) --p->owner->activeRoutines_;
  Promise* parent = p->parent;
  if (parent) parent->child = nullptr;
  if (p->child) p->child->parent = nullptr;
  p->handle().destroy();
  // The routine waiting on this one goes on at once, as if the child were a plain call.
  if (parent && !parent->stopped && parent->wait == Routine::Wait::Child) ResumeRaw(parent);
}

void Compact() {
  if (g_holes == 0) return;
  g_holes = 0;
  size_t w = 0;
  for (size_t r = 0; r < g_routines.size(); ++r) {
    if (Promise* p = g_routines[r]) {
      p->slot = w;
      g_routines[w++] = p;
    }
  }
  g_routines.resize(w);
}

void MarkStopped(Promise* p) {
  for (; p && !p->stopped; p = p->child) p->stopped = true;
}

Promise* Register(Component* owner, Routine::Handle h) {
  Promise* p = &h.promise();
  p->owner = owner;
  p->id = g_nextId++;
  p->slot = g_routines.size();
  g_routines.push_back(p);
  ++g_active;
  ++owner->activeRoutines_;
  return p;
}
}  // namespace

void* Routine::promise_type::operator new(size_t size) {
#if LUSTRANE_FRAME_POOL
  const size_t c = (size + kGrain - 1) / kGrain;
  if (c < kClasses) {
    if (FreeFrame* f = t_freeFrames[c]) {
      t_freeFrames[c] = f->next;
      return f;
    }
    return ::operator new(c * kGrain);
  }
#endif
  return ::operator new(size);
}

void Routine::promise_type::operator delete(void* frame, size_t size) noexcept {
#if LUSTRANE_FRAME_POOL
  const size_t c = (size + kGrain - 1) / kGrain;
  if (c < kClasses) {
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = t_freeFrames[c];
    t_freeFrames[c] = f;
    return;
  }
#endif
  ::operator delete(frame, size);
}

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("routine ended by exception: ") + e.what());
  } catch (...) {
    Log::Error("routine ended by an unknown exception");
  }
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = o.h_;
    o.h_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (h_) h_.destroy();
}

bool Routine::await_suspend(Handle parent) {
  Promise& pp = parent.promise();
  Promise* c = Register(pp.owner, Release());
  if (!ResumeRaw(c)) return false;  // finished (or stopped) at once: the parent goes straight on
  pp.wait = Wait::Child;
  pp.yieldFrame = Time::frameCount;
  pp.child = c;
  c->parent = &pp;
  return true;
}

namespace detail {
void SetWaitUntil(Routine::Handle h, std::function<bool()> pred) {
  Promise& p = h.promise();
  p.wait = Routine::Wait::Until;
  p.yieldFrame = Time::frameCount;
  p.until = 0.0;
  p.pred = std::move(pred);
}
}  // namespace detail

namespace Scheduler {

RoutineHandle Start(Component* owner, Routine routine) {
  if (!routine.Valid()) return {};
  if (!owner || !owner->gameObject || !owner->gameObject->activeInHierarchy()) {
    Log::Warn("routine not started: its object is inactive");
    return {};  // the Routine's destructor frees the frame
  }
  Promise* p = Register(owner, routine.Release());
  uint64_t id = p->id;
  ++g_iterating;
  ResumeRaw(p);
  if (--g_iterating == 0) Compact();
  return RoutineHandle{id};
}

void Stop(RoutineHandle handle) {
  if (!handle) return;
  for (Promise* p : g_routines) {
    if (p && p->id == handle.id) {
      MarkStopped(p);
      // Children first: each one is off the stack whenever its parent is.
      std::vector<Promise*> chain;
      for (Promise* q = p; q; q = q->child) chain.push_back(q);
      for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (!(*it)->running) Finalize(*it);
      break;
    }
  }
  if (g_iterating == 0) Compact();
}

void StopAll(Component* owner) {
  if (!owner || owner->activeRoutines_ == 0) return;
  std::vector<Promise*> mine;
  for (Promise* p : g_routines)
    if (p && p->owner == owner) {
      p->stopped = true;
      mine.push_back(p);
    }
  // Finalize innermost routines first so no parent is resumed by its child's end.
  for (auto it = mine.rbegin(); it != mine.rend(); ++it)
    if (!(*it)->running) Finalize(*it);
  if (g_iterating == 0) Compact();
}

void ResumeTimed(int frame, double gameTime, double realTime) {
  ++g_iterating;
  const size_t n = g_routines.size();
  for (size_t i = 0; i < n; ++i) {
    Promise* p = g_routines[i];
    if (!p || p->running || p->stopped || p->yieldFrame >= frame) continue;
    bool ready = false;
    switch (p->wait) {
      case Routine::Wait::Frame: ready = true; break;
      case Routine::Wait::Seconds: ready = gameTime + 1e-6 >= p->until; break;
      case Routine::Wait::Realtime: ready = realTime + 1e-6 >= p->until; break;
      case Routine::Wait::Until: ready = !p->pred || p->pred(); break;
      default: break;
    }
    if (ready) ResumeRaw(p);
  }
  if (--g_iterating == 0) Compact();
}

void ResumeEndOfFrame(int frame) {
  if (!detail::g_endOfFrameWaits) return;
  // Set again by every routine that still waits (or starts waiting) once this walk is over.
  detail::g_endOfFrameWaits = false;
  ++g_iterating;
  const size_t n = g_routines.size();
  for (size_t i = 0; i < n; ++i) {
    Promise* p = g_routines[i];
    if (!p || p->wait != Routine::Wait::EndOfFrame) continue;
    if (!p->running && !p->stopped && p->yieldFrame <= frame)
      ResumeRaw(p);
    else
      detail::g_endOfFrameWaits = true;
  }
  if (--g_iterating == 0) Compact();
}

size_t ActiveCount() { return g_active; }

void Clear() {
  for (Promise* p : g_routines)
    if (p) p->stopped = true;
  for (auto it = g_routines.rbegin(); it != g_routines.rend(); ++it)
    if (*it && !(*it)->running) Finalize(*it);
  Compact();
}

}  // namespace Scheduler

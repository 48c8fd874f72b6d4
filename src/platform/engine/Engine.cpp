#include "platform/engine/Engine.h"

#include <cassert>

#include "platform/engine/MainQueue.h"
#include "platform/engine/Random.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"

namespace Engine {

Hooks& GetHooks() {
  static Hooks hooks;
  return hooks;
}

namespace {
// `list` holds the components whose type declares the pass's hook (the others' would do nothing)
// while they are enabled on an active object; one that changes either during the walk is slotted
// in or out in place (World::Relist), so the walk ticks the same ones as a walk of everything.
template <class F>
void ForEachLive(World::TickList& list, F&& f) {
  // Components added during the step join the next frame.
  list.walking = true;
  list.walkSerial = World::nextSerial;
  list.frame = Time::frameCount;
  list.end = list.slots.size();
  for (list.cursor = 0; list.cursor < list.end; ++list.cursor) {
    // Listed means enabled on an active object, and started means awoken: one flag to test.
    Component* c = list.slots[list.cursor];
    if (c && c->started_) {
      assert(c->enabled_ && c->awoken_ && c->objectActive_);
      f(c);
    }
  }
  list.walking = false;
}
}  // namespace

void Frame(double rawSeconds) {
  Hooks& hooks = GetHooks();
  // 1. Input.
  if (hooks.readInput) hooks.readInput();
  // 2. Clock.
  Time::Advance(rawSeconds);
  for (auto& f : hooks.poll) f();
  MainQueue::Run();
  // 3. Start hooks of components that have not started.
  World::StartPending();
  // 4. Tick.
  World::MergeRejoining();
  ForEachLive(World::updates, [](Component* c) { c->Update(); });
  // 5. Timed sequences waiting a frame, seconds or a condition.
  Scheduler::ResumeTimed(Time::frameCount, Time::time, Time::realtimeSinceStartup);
  // 6. Late tick.
  World::MergeRejoining();
  ForEachLive(World::lateUpdates, [](Component* c) { c->LateUpdate(); });
  // 7. Draw.
  if (hooks.draw) hooks.draw();
  // 8. Sequences waiting for the end of the frame.
  Scheduler::ResumeEndOfFrame(Time::frameCount);
  // 9. Removals.
  World::ProcessDestroys(Time::time);
  World::CompactComponents();
  // 10. Scene load.
  SceneManager::ApplyPendingLoad();
  // 11. Write-outs of what changed this frame.
  for (auto& f : hooks.endOfFrame) f();
}

void Reset(bool forgetScenes) {
  World::Clear();
  Scheduler::Clear();
  SceneManager::Reset(!forgetScenes);
  Time::Reset();
  Random::ClearQueues();
  MainQueue::Clear();
}

}  // namespace Engine

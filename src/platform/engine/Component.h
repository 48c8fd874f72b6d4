#pragma once
// A behaviour attached to a GameObject. Every hook is optional; the comment on each says
// when the frame loop calls it.
#include <string>
#include <typeinfo>

#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

class GameObject;
class Transform;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  /// The object this component sits on.
  GameObject* gameObject = nullptr;
  /// That object's transform.
  Transform* transform = nullptr;

  /// True when switched on; ticks only then. Default true.
  bool enabled() const { return enabled_; }
  /// Switches the component on or off, calling OnEnable / OnDisable when it matters.
  void SetEnabled(bool on);
  /// Enabled and on an object active in the hierarchy.
  bool isActiveAndEnabled() const;

  /// Once, when the component is created (or its object first becomes active).
  virtual void Awake() {}
  /// Each time the component becomes enabled and active.
  virtual void OnEnable() {}
  /// Once, at the start step of the first frame in which it is enabled and active.
  virtual void Start() {}
  /// Every frame while enabled and active, after the start step.
  virtual void Update() {}
  /// Every frame while enabled and active, after timed sequences resumed.
  virtual void LateUpdate() {}
  /// When the component stops being enabled and active.
  virtual void OnDisable() {}
  /// Once, when the component or its object is removed at the end of a frame.
  virtual void OnDestroy() {}
  /// The pointer went down on this object's hit area.
  virtual void OnPointerDown() {}
  /// The pointer that went down on this object's hit area went up.
  virtual void OnPointerUp() {}

  /// Starts a timed sequence owned by this component; it runs at once up to its first wait.
  RoutineHandle StartCoroutine(Routine routine) { return Scheduler::Start(this, std::move(routine)); }
  /// Stops one sequence; safe from inside it.
  void StopCoroutine(RoutineHandle handle) { Scheduler::Stop(handle); }
  /// Stops every sequence of this component, the calling one included.
  void StopAllCoroutines() { Scheduler::StopAll(this); }

  /// Leaves the tick passes while idle (its Update and LateUpdate would do nothing); it
  /// misses the rest of the pass it rejoins in and ticks again from the next one.
  void RestTicks();
  void RejoinTicks();

  /// Shortcut for the object's component of type T.
  template <class T> T* GetComponent() const;

  // Engine bookkeeping.
  int activeRoutines_ = 0;
  bool awoken_ = false;
  bool started_ = false;
  bool enabled_ = true;
  bool destroyPending_ = false;
  bool ticks_ = true;  // false when the type declares neither Update nor LateUpdate
  bool updates_ = true;      // the type declares Update
  bool lateUpdates_ = true;  // the type declares LateUpdate
  bool resting_ = false;  // idle, out of the tick passes until it rejoins
  bool ticking_ = false;  // takes part in a tick pass (not resting): listed while enabled and active
  bool awaitsStart_ = true;  // the type declares Start or a tick, so the start step waits for it
  // Its object's activeInHierarchy(), kept here so the tick passes need not visit the object.
  bool objectActive_ = true;
  const std::type_info* type_ = nullptr;  // the exact type it was added as
  uint64_t serial_ = 0;
  size_t updateIndex_ = SIZE_MAX;  // slots in World's tick lists
  size_t lateIndex_ = SIZE_MAX;
};

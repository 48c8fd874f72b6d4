#pragma once
// A clip: linear curves on (child path, property) and timed events, declared compactly:
//
//   AnimationClip("pop")
//       .Scale("", {{0.f, 0.f}, {0.15f, 1.2f}, {0.25f, 1.f}})
//       .Fade("glow", {{0.f, 1.f}, {0.25f, 0.f}})
//       .Event(0.25f, &Jewel::Explode);
//
// Values hold before the first key and after the last one.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

class Component;

/// What a curve drives. Positions go to a UI element's anchored position when it has a rect.
enum class AnimProperty {
  LocalPositionX, LocalPositionY, LocalPositionZ,
  LocalScaleX, LocalScaleY,
  RotationZ,
  /// Alpha of the object's sprite renderer, UI image or UI text.
  SpriteAlpha,
  /// The playing component's own enabled flag (on above 0.5); its curves step, never ramp.
  PlayerEnabled
};

struct Keyframe {
  float time;
  float value;
};

/// One property over time.
struct AnimationCurve {
  /// "" is the player's own object; "a/b" a child path below it.
  std::string path;
  AnimProperty property = AnimProperty::LocalPositionX;
  /// Sorted by time when added.
  std::vector<Keyframe> keys;
  /// Holds each key's value up to the next key instead of ramping (on/off properties).
  bool stepped = false;
  /// The curve before it drives the same path: sampling reuses that look-up.
  bool samePathAsPrevious = false;
  /// Linear (or stepped) between keys, held outside them; 0 without keys.
  float Evaluate(float t) const;
};

/// A call at a time of the clip, given the player's object.
struct AnimationEvent {
  float time = 0.f;
  std::function<void(GameObject&)> call;
};

class AnimationClip {
 public:
  AnimationClip() = default;
  explicit AnimationClip(std::string clipName) : name(std::move(clipName)) {}

  std::string name;
  /// Wraps to the start at the end instead of stopping. Default off.
  bool loop = false;
  /// Its curves only change how things look (sprites no play code reads): while poses go
  /// unseen (a run that draws nothing) sampling applies just its enabled switches. Its events
  /// fire as ever. Default off.
  bool decor = false;
  /// Built with the methods below (a clip keeps its length and targets between changes).
  std::vector<AnimationCurve> curves;
  /// Sorted by time.
  std::vector<AnimationEvent> events;

  /// Time of the last key or event; 0 for an empty clip.
  float length() const;
  /// While decor poses go unseen, playing it only counts time: decor, without events or
  /// enabled switches.
  bool QuietWhenUnseen() const { return decor && events.empty() && !Shape().anySwitch; }

  /// Adds a curve; keys are sorted by time.
  AnimationClip& Curve(std::string childPath, AnimProperty prop, std::vector<Keyframe> keys);
  /// Adds an event called once each time the playhead passes `time`.
  AnimationClip& Event(float time, std::function<void(GameObject&)> call);
  /// Event calling a component operation on the player's object (skipped when it has none).
  template <class C>
  AnimationClip& Event(float time, void (C::*method)()) {
    return Event(time, [method](GameObject& go) {
      if (C* c = go.GetComponent<C>()) (c->*method)();
    });
  }

  // Shorthands of the builder.
  /// Same keys on local scale x and y.
  AnimationClip& Scale(std::string childPath, std::vector<Keyframe> keys);
  /// Straight move of the local position between two times.
  AnimationClip& Move(std::string childPath, float t0, Vector3 from, float t1, Vector3 to);
  /// Sprite (or UI graphic) alpha.
  AnimationClip& Fade(std::string childPath, std::vector<Keyframe> keys);
  /// Rotation about z in degrees.
  AnimationClip& Rotate(std::string childPath, std::vector<Keyframe> keys);
  /// Switches the player's enabled flag at a time (on before it when `on` is false).
  AnimationClip& SetPlayerEnabled(float time, bool on);
  AnimationClip& Looping(bool on = true);
  AnimationClip& Decor(bool on = true);

  /// Whether decor poses go unseen: set by runs that draw nothing. Default off.
  static void SetDecorUnseen(bool unseen);
  static bool decorUnseen() { return decorUnseen_; }

  /// A clip that moves the object in a straight line from `from` to `to` (local positions)
  /// over `seconds`, switching its player off at the end.
  static AnimationClip MoveTo(std::string clipName, Vector3 from, Vector3 to, float seconds);

  /// Applies every curve at time t to the object tree under `root`; `player` is the
  /// component PlayerEnabled switches.
  void Sample(GameObject& root, float t, Component* player) const;

 private:
  friend class ClipPlayhead;
  // Each curve's object under the last root sampled: looked up again when that root's subtree
  // changed (see GameObject::subtreeStamp_), any object was renamed or the curves changed.
  struct Targets {
    const GameObject* root = nullptr;
    uint64_t stamp = 0;
    uint64_t renames = 0;
    const AnimationCurve* curves = nullptr;
    std::vector<GameObject*> of;
  };
  mutable Targets targets_;
  // length() of the curves and events as they were when it was last worked out, and whether
  // any curve is an enabled switch (all an unseen decor clip applies).
  struct Length {
    const AnimationCurve* curves = nullptr;
    const AnimationCurve* curvesEnd = nullptr;
    const AnimationEvent* events = nullptr;
    const AnimationEvent* eventsEnd = nullptr;
    float value = -1.f;
    bool anySwitch = false;
  };
  mutable Length length_;
  // Inline: the playhead asks every frame.
  const Length& Shape() const {
    const Length& l = length_;
    if (l.value >= 0.f && l.curves == curves.data() && l.curvesEnd == curves.data() + curves.size() &&
        l.events == events.data() && l.eventsEnd == events.data() + events.size())
      return l;
    return Reshape();
  }
  const Length& Reshape() const;
  inline static bool decorUnseen_ = false;
  bool TargetsHold(const GameObject& root) const;
  void FindTargets(GameObject& root) const;
};

/// The playhead of one clip: time, and which events have fired this cycle.
class ClipPlayhead {
 public:
  enum class Step { Running, Ended, Interrupted };
  /// Back to time 0 with no event fired; an Advance in progress stops after its current event.
  void Restart();
  /// Moves the playhead by dt, applies the curves and fires the events passed on the way
  /// (each once per cycle). Ended: a non-looping clip reached its end (its last pose applied,
  /// every event fired). Interrupted: an event restarted the playhead (another Play).
  Step Advance(const AnimationClip& clip, float dt, GameObject& root, Component* player);
  /// Advance of a clip of length `len` with nothing to apply or fire (a quiet clip unseen):
  /// the same time steps, wraps and end.
  Step AdvanceQuiet(float len, bool loop, float dt) {
    time_ += std::max(0.f, dt);
    if (loop && len > 0.f) {
      while (time_ + kReach >= len) {
        time_ = std::max(0.f, time_ - len);
        nextEvent_ = 0;
      }
      return Step::Running;
    }
    const bool ended = time_ + kReach >= len;
    if (!ended) return Step::Running;
    time_ = len;
    return Step::Ended;
  }
  /// Seconds since the start of the current cycle.
  float time() const { return time_; }

 private:
  // Frame deltas add up with rounding: a time reached within this counts as reached, so a clip
  // of 0.5 s ends in the 30th frame of 1/60 s, not the 31st.
  static constexpr float kReach = 1e-5f;
  // Fires the events up to t; false when one restarted the playhead. Inline: most frames have none due.
  bool FireUpTo(const AnimationClip& clip, float t, GameObject& root) {
    if (nextEvent_ >= clip.events.size() || clip.events[nextEvent_].time > t + kReach) return true;
    return FireDue(clip, t, root);
  }
  bool FireDue(const AnimationClip& clip, float t, GameObject& root);
  float time_ = 0.f;
  size_t nextEvent_ = 0;
  uint64_t serial_ = 0;
};

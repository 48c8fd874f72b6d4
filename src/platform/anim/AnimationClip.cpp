/*
 * Turns keyframe curves into poses on an object tree and moves a playhead through them, firing
 * timed events on the way. The builder calls append curves and events, while the clip's length and
 * each curve's target object are cached and worked out again once they no longer match. A playhead
 * step adds the frame's time, has the pose written first and then fires the events due. Hooks and
 * events can restart that same playhead, so a serial number is compared after each such call and
 * the step is abandoned when it has changed.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <typeinfo>

#include "platform/anim/AnimTarget.h"
#include "platform/anim/Animation.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

float AnimationCurve::Evaluate(float t) const {
  if (keys.empty()) return 0.f;
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // Finds the first key later than t. The two returns above guarantee a key on either side of it.
  // With keys (0, 0) and (0.15, 1.2), t = 0.05 is a third of the way and gives 0.4. Where inner
  // keys share a time, the last of them counts from that time on, which makes a jump.
  auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
  const Keyframe& b = *it;
  const Keyframe& a = *(it - 1);
  if (stepped) return a.value;
  float span = b.time - a.time;
  if (span <= 0.f) return b.value;
  return a.value + (b.value - a.value) * ((t - a.time) / span);
}

// Shape comes here when the cached value is negative or the vectors' bounds have moved. Starting
// from 0 keeps the result at or above 0, even for an empty clip, so that it counts as valid.
const AnimationClip::Length& AnimationClip::Reshape() const {
  // The answer changes only when curves or events do.
  Length& l = length_;
  float len = 0.f;
  bool anySwitch = false;
  for (auto& c : curves) {
    if (!c.keys.empty()) len = std::max(len, c.keys.back().time);
    anySwitch = anySwitch || c.property == AnimProperty::PlayerEnabled;
  }
  for (auto& e : events) len = std::max(len, e.time);
  l = {curves.data(), curves.data() + curves.size(), events.data(), events.data() + events.size(), len, anySwitch};
  return l;
}

float AnimationClip::length() const { return Shape().value; }

void AnimationClip::SetDecorUnseen(bool unseen) {
  // Players asleep on a quiet clip owe the frames they slept through as unseen ones.
  if (unseen != decorUnseen_) Animation::WakeSleepers();
  // Sleepers are back in the tick pass by now, so after switching to seen their next update
  // applies poses again. Setting the value it already has wakes nobody.
  decorUnseen_ = unseen;
}

AnimationClip& AnimationClip::Curve(std::string childPath, AnimProperty prop, std::vector<Keyframe> keys) {
  // Stable, so keys given with equal times keep their order, and that order decides which value a
  // jump ends on.
  std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  length_.value = -1.f;
  // Has to be read before the push, while back() is still the previous curve, and before childPath
  // is moved from.
  const bool same = !curves.empty() && curves.back().path == childPath;
  curves.push_back({std::move(childPath), prop, std::move(keys), prop == AnimProperty::PlayerEnabled, same});
  return *this;
}

AnimationClip& AnimationClip::Event(float time, std::function<void(GameObject&)> call) {
  length_.value = -1.f;
  // Goes in after events of the same time, so those fire in the order they were added.
  auto at = std::upper_bound(events.begin(), events.end(), time,
                             [](float t, const AnimationEvent& e) { return t < e.time; });
  events.insert(at, AnimationEvent{time, std::move(call)});
  return *this;
}

AnimationClip& AnimationClip::Scale(std::string childPath, std::vector<Keyframe> keys) {
  // The first call copies path and keys, the second moves them. Being neighbours on one path, the
  // two curves share a single child look-up.
  Curve(childPath, AnimProperty::LocalScaleX, keys);
  return Curve(std::move(childPath), AnimProperty::LocalScaleY, std::move(keys));
}

AnimationClip& AnimationClip::Move(std::string childPath, float t0, Vector3 from, float t1, Vector3 to) {
  Curve(childPath, AnimProperty::LocalPositionX, {{t0, from.x}, {t1, to.x}});
  Curve(childPath, AnimProperty::LocalPositionY, {{t0, from.y}, {t1, to.y}});
  return Curve(std::move(childPath), AnimProperty::LocalPositionZ, {{t0, from.z}, {t1, to.z}});
}

AnimationClip& AnimationClip::Fade(std::string childPath, std::vector<Keyframe> keys) {
  return Curve(std::move(childPath), AnimProperty::SpriteAlpha, std::move(keys));
}

AnimationClip& AnimationClip::Rotate(std::string childPath, std::vector<Keyframe> keys) {
  return Curve(std::move(childPath), AnimProperty::RotationZ, std::move(keys));
}

AnimationClip& AnimationClip::SetPlayerEnabled(float time, bool on) {
  // Adding a key to an existing curve moves none of the bounds Shape compares, so the cached
  // length has to be dropped by hand.
  length_.value = -1.f;
  for (auto& c : curves)
    if (c.property == AnimProperty::PlayerEnabled && c.path.empty()) {
      c.keys.push_back({time, on ? 1.f : 0.f});
      std::stable_sort(c.keys.begin(), c.keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
      return *this;
    }
  std::vector<Keyframe> keys;
  // Evaluate holds the first key's value backwards, so a lone key would switch the player from the
  // start. Switching off at 0.5 gives (0, 1) and (0.5, 0): on until 0.5, then off.
  if (time > 0.f) keys.push_back({0.f, on ? 0.f : 1.f});
  keys.push_back({time, on ? 1.f : 0.f});
  return Curve("", AnimProperty::PlayerEnabled, std::move(keys));
}

AnimationClip& AnimationClip::Looping(bool on) {
  loop = on;
  return *this;
}

AnimationClip& AnimationClip::Decor(bool on) {
  decor = on;
  return *this;
}

AnimationClip AnimationClip::MoveTo(std::string clipName, Vector3 from, Vector3 to, float seconds) {
  AnimationClip clip(std::move(clipName));
  clip.Move("", 0.f, from, seconds, to);
  // Added after the move's curves, so at the end the final position is written before the player
  // goes off.
  clip.SetPlayerEnabled(seconds, false);
  return clip;
}

// Only the last root is remembered, so a clip shared by several objects looks its targets up again
// whenever the root alternates. The size check catches curves added without the array moving.
bool AnimationClip::TargetsHold(const GameObject& root) const {
  return targets_.root == &root && targets_.stamp == root.subtreeStamp_ && targets_.renames == ObjectName::renames() &&
         targets_.curves == curves.data() && targets_.of.size() == curves.size();
}

void AnimationClip::FindTargets(GameObject& root) const {
  targets_.root = &root;
  targets_.stamp = root.subtreeStamp_;
  targets_.renames = ObjectName::renames();
  targets_.curves = curves.data();
  targets_.of.resize(curves.size());
  GameObject* last = nullptr;
  for (size_t i = 0; i < curves.size(); ++i) {
    const AnimationCurve& c = curves[i];
    if (c.path.empty()) {
      targets_.of[i] = &root;
      continue;
    }
    if (i == 0 || !c.samePathAsPrevious) {
      Transform* tr = root.transform.Find(c.path);
      last = tr ? tr->gameObject : nullptr;
    }
    targets_.of[i] = last;  // null: a missing child, skipped, as the clip may serve several objects
  }
}

void AnimationClip::Sample(GameObject& root, float t, Component* player) const {
  // Setting a pose changes no tree; the enabled switch may run any hook, so after it the
  // targets are checked again.
  bool check = true;
  const bool unseen = decor && decorUnseen_;
  if (unseen && !Shape().anySwitch) return;
  for (size_t i = 0; i < curves.size(); ++i) {
    const AnimationCurve& c = curves[i];
    if (unseen && c.property != AnimProperty::PlayerEnabled) continue;
    // Checked at the first curve applied and again after a switch, not for every curve.
    if (check && !TargetsHold(root)) FindTargets(root);
    check = false;
    GameObject* target = targets_.of[i];
    if (!target) continue;
    float v = c.Evaluate(t);
    Transform& tf = target->transform;
    switch (c.property) {
      case AnimProperty::LocalPositionX: AnimTarget::SetLocalPositionAxis(*target, 0, v); break;
      case AnimProperty::LocalPositionY: AnimTarget::SetLocalPositionAxis(*target, 1, v); break;
      case AnimProperty::LocalPositionZ: AnimTarget::SetLocalPositionAxis(*target, 2, v); break;
      case AnimProperty::LocalScaleX: tf.localScale.x = v; break;
      case AnimProperty::LocalScaleY: tf.localScale.y = v; break;
      case AnimProperty::RotationZ: tf.localRotationZ = v; break;
      case AnimProperty::SpriteAlpha: AnimTarget::SetAlpha(AnimTarget::Graphic(*target), v); break;
      case AnimProperty::PlayerEnabled: {
        Component* p = player;
        if (!c.path.empty() && player) {
          // The same kind of player on the child.
          p = nullptr;
          // Compares the exact dynamic type, so a derived or base class does not match; the first
          // match on the child is taken.
          const std::type_info& kind = typeid(*player);
          for (auto& comp : target->components()) {
            Component& candidate = *comp;
            if (typeid(candidate) == kind) { p = comp.get(); break; }
          }
        }
        if (p) p->SetEnabled(v > 0.5f);
        check = true;
        break;
      }
    }
  }
}

// The new serial tells an Advance or FireDue still on the call stack that its clip and position no
// longer apply.
void ClipPlayhead::Restart() {
  time_ = 0.f;
  nextEvent_ = 0;
  ++serial_;
}

bool ClipPlayhead::FireDue(const AnimationClip& clip, float t, GameObject& root) {
  const uint64_t serial = serial_;
  while (nextEvent_ < clip.events.size() && clip.events[nextEvent_].time <= t + kReach) {
    // Copy: the call may replace the clip it belongs to.
    auto call = clip.events[nextEvent_].call;
    // Moved on before the call: a restart inside it sets the index to 0, and adding one afterwards
    // would skip the new clip's first event.
    ++nextEvent_;
    if (call) call(root);
    if (serial_ != serial) return false;
  }
  return true;
}

ClipPlayhead::Step ClipPlayhead::Advance(const AnimationClip& clip, float dt, GameObject& root, Component* player) {
  const uint64_t serial = serial_;
  const AnimationClip::Length& shape = clip.Shape();
  const float len = shape.value;
  // An unseen decor clip without an enabled switch has nothing to apply: only time and events.
  const bool poses = !(clip.decor && AnimationClip::decorUnseen_) || shape.anySwitch;
  time_ += std::max(0.f, dt);
  // A looping clip of zero length takes the path below and ends, since wrapping by 0 would never
  // finish.
  if (clip.loop && len > 0.f) {
    // One long step can wrap several times. With length 0.5, time 0.4 and a step of 0.7, 1.1
    // becomes 0.6 and then 0.1; the end pose and remaining events are handled at each wrap.
    while (time_ + kReach >= len) {
      if (poses) clip.Sample(root, len, player);
      if (serial_ != serial) return Step::Interrupted;
      if (!FireUpTo(clip, len, root)) return Step::Interrupted;
      // A wrap may come up to kReach early, which would leave a slightly negative time.
      time_ = std::max(0.f, time_ - len);
      nextEvent_ = 0;
    }
    if (poses) clip.Sample(root, time_, player);
    if (serial_ != serial) return Step::Interrupted;
    return FireUpTo(clip, time_, root) ? Step::Running : Step::Interrupted;
  }
  const bool ended = time_ + kReach >= len;
  if (ended) time_ = len;
  if (poses) clip.Sample(root, time_, player);
  if (serial_ != serial) return Step::Interrupted;
  if (!FireUpTo(clip, time_, root)) return Step::Interrupted;
  return ended ? Step::Ended : Step::Running;
}

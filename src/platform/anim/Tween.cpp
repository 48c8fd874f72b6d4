/*
 * Drives one property of an object along an eased path between two values. A linear position,
 * factor_, is the shared state: Begin arms a run and picks its direction, Update steps the
 * position by the frame delta, and Apply eases it and writes the result to the object. Completion
 * is detected on factor_, not on the eased value, because some curves pass the target before they
 * settle.
 */
#include "platform/anim/Tween.h"

#include <cmath>

#include "platform/anim/AnimTarget.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

float Tween::Evaluate(Ease ease, float t) {
  t = Mathf::Clamp01(t);
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1.f - (1.f - t) * (1.f - t);
    case Ease::InOutQuad: return t < 0.5f ? 2.f * t * t : 1.f - std::pow(-2.f * t + 2.f, 2.f) * 0.5f;
    // Starts at 0, since 1 - c3 + c1 = 0, and overshoots on the way: t = 0.5 gives u = -0.5 and
    // about 1.09.
    case Ease::OutBack: {
      const float c1 = 1.70158f, c3 = c1 + 1.f;
      const float u = t - 1.f;
      return 1.f + c3 * u * u * u + c1 * u * u;
    }
    case Ease::OutElastic: {
      if (t <= 0.f) return 0.f;
      // The formula gives about 1.0005 at t = 1, so the end is pinned to land exactly on the
      // target.
      if (t >= 1.f) return 1.f;
      const float c4 = 2.f * Mathf::PI / 3.f;
      return std::pow(2.f, -10.f * t) * std::sin((t * 10.f - 0.75f) * c4) + 1.f;
    }
  }
  return t;
}

void Tween::PlayForward(std::function<void()> done) { Begin(+1, std::move(done)); }

void Tween::PlayBackward(std::function<void()> done) { Begin(-1, std::move(done)); }

void Tween::Begin(int direction, std::function<void()> done) {
  // Only a run that stands at its own goal rewinds. Reversing midway keeps the place: PlayBackward
  // at 0.4 runs from 0.4 down to 0.
  if (direction > 0 && factor_ >= 1.f) factor_ = 0.f;
  if (direction < 0 && factor_ <= 0.f) factor_ = 1.f;
  direction_ = direction;
  playing_ = true;
  // Replaces the callback of an interrupted run, which is dropped without being called.
  done_ = std::move(done);
  // Update skips this frame, so the pose applied below holds until the next one.
  startFrame_ = Time::frameCount;
  Apply();
}

void Tween::Sample(float f) {
  // Leaves playing_ alone: a running tween carries on from the sampled position.
  factor_ = Mathf::Clamp01(f);
  Apply();
}

void Tween::Apply() {
  if (!gameObject) return;
  const float e = Evaluate(ease, factor_);
  // Unclamped: OutBack and OutElastic overshoot on purpose.
  const Vector3 v{Mathf::LerpUnclamped(from.x, to.x, e), Mathf::LerpUnclamped(from.y, to.y, e),
                  Mathf::LerpUnclamped(from.z, to.z, e)};
  switch (prop) {
    case Prop::Position: AnimTarget::SetLocalPosition(*gameObject, v); break;
    case Prop::Scale:
      gameObject->transform.localScale.x = v.x;
      gameObject->transform.localScale.y = v.y;
      break;
    case Prop::Alpha: ApplyAlpha(*gameObject, v.x); break;
  }
}

void Tween::ApplyAlpha(GameObject& obj, float a) {
  // Every component is offered the alpha; the children follow recursively when `children` is set.
  for (auto& c : obj.components()) AnimTarget::SetAlpha(c.get(), a);
  if (!children) return;
  for (auto& ch : obj.children_) ApplyAlpha(*ch, a);
}

void Tween::Update() {
  if (!playing_ || startFrame_ == Time::frameCount) return;
  const float dt = ignoreTimeScale ? Time::unscaledDeltaTime : Time::deltaTime;
  // With a duration of 0.3 and a delta of 0.015 each tick adds 0.05. A zero duration jumps
  // straight to the end.
  factor_ = duration > 0.f ? Mathf::Clamp01(factor_ + static_cast<float>(direction_) * dt / duration)
                           : (direction_ > 0 ? 1.f : 0.f);
  // Frame deltas add up with rounding; an end reached within this counts as reached.
  constexpr float kReach = 1e-5f;
  if (factor_ > 1.f - kReach) factor_ = 1.f;
  if (factor_ < kReach) factor_ = 0.f;
  Apply();
  const bool arrived = direction_ > 0 ? factor_ >= 1.f : factor_ <= 0.f;
  if (!arrived) return;
  playing_ = false;
  // Taken out before the call, with playing_ already false, so a callback can start a new run
  // without its state being overwritten here.
  auto done = std::move(done_);
  done_ = {};
  if (done) done();
  auto listeners = onFinished;  // a listener may replace the list
  for (auto& f : listeners)
    if (f) f();
}

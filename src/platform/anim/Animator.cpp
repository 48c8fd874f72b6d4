/*
 * Plays one clip per named state and goes on to the state's follow-up when a clip that does not
 * loop ends. Entering a state resets the playhead and shows the time-0 pose; updates advance it
 * from the next frame. A negative current_ means no state has been entered.
 */
#include "platform/anim/Animator.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

void Animator::AddState(std::string name, AnimationClip clip, std::string next) {
  if (State* s = Find(name)) {
    s->clip = std::move(clip);
    s->next = std::move(next);
    // The clip under the playhead changed: enter the state afresh.
    if (current_ >= 0 && states_[static_cast<size_t>(current_)].get() == s) Enter(s);
    return;
  }
  // Each state has its own allocation, so the reference Update holds stays valid if an event adds
  // states.
  states_.push_back(std::make_unique<State>(State{std::move(name), std::move(clip), std::move(next)}));
}

Animator::State* Animator::Find(const std::string& name) {
  for (auto& s : states_)
    if (s->name == name) return s.get();
  return nullptr;
}

const Animator::State* Animator::Find(const std::string& name) const {
  for (auto& s : states_)
    if (s->name == name) return s.get();
  return nullptr;
}

bool Animator::HasState(const std::string& state) const { return Find(state) != nullptr; }

void Animator::Enter(State* s) {
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i].get() == s) current_ = static_cast<int>(i);
  head_.Restart();
  elapsed_ = 0.f;
  enterFrame_ = Time::frameCount;
  // Sampled last, as an enabled switch can run hooks, which then find the new state fully entered.
  if (gameObject) s->clip.Sample(*gameObject, 0.f, this);
}

void Animator::Play(const std::string& state) {
  State* s = Find(state);
  if (!s) {
    Log::Warn("animator on '" + (gameObject ? gameObject->name : std::string("?")) + "' has no state '" + state + "'");
    return;
  }
  Enter(s);
}

bool Animator::IsInState(const std::string& state) const {
  return current_ >= 0 && states_[static_cast<size_t>(current_)]->name == state;
}

std::string Animator::currentState() const {
  return current_ >= 0 ? states_[static_cast<size_t>(current_)]->name : std::string();
}

float Animator::normalizedTime() const {
  if (current_ < 0) return 0.f;
  const float len = states_[static_cast<size_t>(current_)]->clip.length();
  // Not wrapped or clamped: a looping 0.5 s clip reads 2.5 after 1.25 s.
  return len > 0.f ? elapsed_ / len : 1.f;
}

void Animator::Start() {
  // A state already entered through Play is kept.
  if (current_ < 0 && !states_.empty()) Enter(states_.front().get());
}

void Animator::Update() {
  if (current_ < 0 || enterFrame_ == Time::frameCount) return;
  const int index = current_;
  const float dt = Time::deltaTime * speed;
  elapsed_ += dt;
  const State& s = *states_[static_cast<size_t>(index)];
  auto step = head_.Advance(s.clip, dt, *gameObject, this);
  if (step != ClipPlayhead::Step::Ended || current_ != index) return;
  // Without a follow-up the state stays current in its last pose, and its fired events do not
  // repeat.
  if (!s.next.empty()) {
    if (State* n = Find(s.next))
      Enter(n);
    else
      Log::Warn("animator state '" + s.name + "' goes on to unknown state '" + s.next + "'");
  }
}

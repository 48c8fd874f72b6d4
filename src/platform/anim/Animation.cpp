#include "platform/anim/Animation.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

void Animation::AddClip(AnimationClip clip) { AddSharedClip(std::make_shared<const AnimationClip>(std::move(clip))); }

void Animation::AddSharedClip(std::shared_ptr<const AnimationClip> clip) {
  for (auto& c : clips_)
    if (c->name == clip->name) {
      if (c == playing_) retired_.push_back(c);
      c = std::move(clip);
      // The playing clip changed under the playhead: start it over.
      if (current_ == c->name) Play(current_);
      return;
    }
  clips_.push_back(std::move(clip));
}

void Animation::AddSharedClips(const std::vector<std::shared_ptr<const AnimationClip>>& clips) {
  clips_.reserve(clips_.size() + clips.size());
  for (auto& c : clips) AddSharedClip(c);
}

const AnimationClip* Animation::GetClip(const std::string& name) const {
  for (auto& c : clips_)
    if (c->name == name) return c.get();
  return nullptr;
}

bool Animation::Play(const std::string& name) {
  const AnimationClip* clip = nullptr;
  for (auto& c : clips_)
    if (c->name == name) {
      playing_ = c;
      clip = c.get();
      break;
    }
  if (!clip) return false;
  current_ = name;
  quietLength_ = clip->QuietWhenUnseen() ? clip->length() : -1.f;
  head_.Restart();
  RejoinTicks();
  playFrame_ = Time::frameCount;
  // The time-0 pose shows at once; this may switch the player on (its enabled curve).
  if (gameObject) clip->Sample(*gameObject, 0.f, this);
  return true;
}

bool Animation::Play() { return !clips_.empty() && Play(clips_.front()->name); }

void Animation::Stop() {
  current_.clear();
  playing_.reset();
  head_.Restart();
}

bool Animation::IsPlaying(const std::string& name) const { return !current_.empty() && current_ == name; }

bool Animation::isPlaying() const { return !current_.empty(); }

void Animation::Sample(const std::string& name, float t) {
  if (const AnimationClip* clip = GetClip(name); clip && gameObject) clip->Sample(*gameObject, t, this);
}

void Animation::OnEnable() {
  if (playAutomatically && current_.empty() && !clips_.empty()) Play();
}

void Animation::Update() {
  if (playFrame_ == Time::frameCount) return;
  // Most players on a board sit idle; they leave the tick passes until the next Play.
  if (current_.empty()) return RestTicks();
  // A clip one of its own events replaces lives on in retired_ until the advance is over.
  const ClipPlayhead::Step step = quietLength_ >= 0.f && AnimationClip::decorUnseen()
                                      ? head_.AdvanceQuiet(quietLength_, Time::deltaTime * speed)
                                      : head_.Advance(*playing_, Time::deltaTime * speed, *gameObject, this);
  retired_.clear();
  if (step == ClipPlayhead::Step::Ended) {
    current_.clear();
    playing_.reset();
    RestTicks();
  }
}

#include "platform/anim/Animation.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"

namespace {
// Players asleep on a quiet clip. Never destroyed: objects left at exit still leave it.
std::vector<Animation*>& Sleepers() {
  static auto* sleepers = new std::vector<Animation*>();
  return *sleepers;
}
}  // namespace

Animation::~Animation() {
  if (asleep_) Unregister();
}

void Animation::SetSpeed(float s) {
  // The frames slept through went at the old speed.
  Settle();
  speed_ = s;
}

void Animation::AddClip(AnimationClip clip) { AddSharedClip(std::make_shared<const AnimationClip>(std::move(clip))); }

void Animation::AddSharedClip(std::shared_ptr<const AnimationClip> clip) {
  Settle();
  if (set_) {
    clips_ = *set_;
    set_ = nullptr;
  }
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

void Animation::AddSharedClips(const ClipSet& clips) {
  clips_.reserve(Clips().size() + clips.size());
  for (auto& c : clips) AddSharedClip(c);
}

void Animation::UseClipSet(const ClipSet& set) {
  if (set_ || !clips_.empty()) return AddSharedClips(set);
  set_ = &set;
}

const AnimationClip* Animation::GetClip(const std::string& name) const {
  for (auto& c : Clips())
    if (c->name == name) return c.get();
  return nullptr;
}

bool Animation::Play(const std::string& name) {
  const ClipSet& clips = Clips();
  auto it = std::find_if(clips.begin(), clips.end(), [&](auto& c) { return c->name == name; });
  if (it == clips.end()) return false;
  if (asleep_) WakeUp();
  playing_ = *it;
  const AnimationClip* clip = it->get();
  current_ = name;
  length_ = clip->length();
  loops_ = clip->loop;
  quiet_ = clip->QuietWhenUnseen();
  head_.Restart();
  RejoinTicks();
  playFrame_ = Time::frameCount;
  // The time-0 pose shows at once; this may switch the player on (its enabled curve).
  if (gameObject) clip->Sample(*gameObject, 0.f, this);
  return true;
}

bool Animation::Play() { return !Clips().empty() && Play(Clips().front()->name); }

void Animation::Stop() {
  if (asleep_) WakeUp();
  current_.clear();
  playing_.reset();
  head_.Restart();
}

const std::string& Animation::currentClip() const {
  Settle();
  return current_;
}

float Animation::time() const {
  Settle();
  return head_.time();
}

bool Animation::IsPlaying(const std::string& name) const {
  Settle();
  return !current_.empty() && current_ == name;
}

bool Animation::isPlaying() const {
  Settle();
  return !current_.empty();
}

void Animation::Sample(const std::string& name, float t) {
  if (const AnimationClip* clip = GetClip(name); clip && gameObject) clip->Sample(*gameObject, t, this);
}

void Animation::OnEnable() {
  if (asleep_) WakeUp();
  if (playAutomatically && current_.empty() && !Clips().empty()) Play();
}

void Animation::OnDisable() {
  // Its time stops here. One being removed stays as it is: nothing ticks it again.
  if (asleep_ && !destroyPending_) WakeUp();
}

void Animation::Update() {
  // Listed again while asleep: the frames before this one first.
  if (asleep_ && !WakeUp()) return;
  if (playFrame_ == Time::frameCount) return;
  // Most players on a board sit idle; they leave the tick passes until the next Play.
  if (current_.empty()) return RestTicks();
  // A clip one of its own events replaces lives on in retired_ until the advance is over.
  const bool quiet = quiet_ && AnimationClip::decorUnseen();
  const ClipPlayhead::Step step = quiet ? head_.AdvanceQuiet(length_, loops_, Time::deltaTime * speed_)
                                        : head_.Advance(*playing_, Time::deltaTime * speed_, *gameObject, this);
  retired_.clear();
  if (step == ClipPlayhead::Step::Ended) {
    current_.clear();
    playing_.reset();
    RestTicks();
  } else if (quiet) {
    Sleep();
  }
}

void Animation::Sleep() {
  std::vector<Animation*>& sleepers = Sleepers();
  if (sleepers.empty()) Time::KeepDeltas(&WakeSleepers);
  sleeper_ = sleepers.size();
  sleepers.push_back(this);
  asleep_ = true;
  sleptTo_ = Time::frameCount;
  World::Unlist(this);
}

void Animation::Unregister() {
  std::vector<Animation*>& sleepers = Sleepers();
  Animation* moved = sleepers.back();
  sleepers[sleeper_] = moved;
  moved->sleeper_ = sleeper_;
  sleepers.pop_back();
  asleep_ = false;
  if (sleepers.empty()) Time::StopKeepingDeltas();
}

bool Animation::CatchUp() {
  // Frames up to this one if its tick pass has reached this player's place.
  const int now = Time::frameCount;
  const int last = World::UpdatePassed(this, now) ? now : now - 1;
  if (last <= sleptTo_) return true;
  const Time::DeltaRun* runs = Time::deltaRuns;
  const int count = Time::deltaRunCount;
  int r = static_cast<int>(std::upper_bound(runs, runs + count, sleptTo_ + 1,
                                            [](int f, const Time::DeltaRun& run) { return f < run.from; }) -
                           runs) - 1;
  for (int f = sleptTo_ + 1; f <= last; ++f) {
    while (r + 1 < count && runs[r + 1].from <= f) ++r;
    if (head_.AdvanceQuiet(length_, loops_, runs[r].delta * speed_) == ClipPlayhead::Step::Ended) {
      // It ended in frame f, as its tick would have ended it.
      Unregister();
      current_.clear();
      playing_.reset();
      RestTicks();
      return false;
    }
  }
  sleptTo_ = last;
  return true;
}

bool Animation::WakeUp() {
  if (!CatchUp()) return false;
  Unregister();
  // Back in its creation-order place, as if it had stayed listed.
  World::Relist(this);
  return true;
}

void Animation::WakeSleepers() {
  const std::vector<Animation*> sleepers = Sleepers();
  for (Animation* a : sleepers) a->WakeUp();
}

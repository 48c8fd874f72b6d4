#pragma once
// A player of named clips, one at a time. It advances in the tick step by the game's frame
// delta, starting with the frame after Play: a clip played in frame N shows its time-0 pose at
// once and is at 1/60 s after frame N+1's tick, whatever the creation order.
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/engine/Component.h"

class Animation final : public Component {
 public:
  /// Plays the default clip each time the player becomes enabled. Default on.
  bool playAutomatically = true;
  /// Multiplies the game delta. Default 1.
  float speed() const { return speed_; }
  void SetSpeed(float s);

  ~Animation() override;

  /// Adds a clip; one of the same name is replaced (a clip built at run time again).
  void AddClip(AnimationClip clip);
  /// Adds a clip many players hold alike (built once, e.g. for every jewel); replaced like any.
  void AddSharedClip(std::shared_ptr<const AnimationClip> clip);
  using ClipSet = std::vector<std::shared_ptr<const AnimationClip>>;
  /// Adds a set of such clips in order, as AddSharedClip does each.
  void AddSharedClips(const ClipSet& clips);
  /// Holds a set of clips that lives longer than any player (built once for every jewel) as
  /// its clips, without copying it; the set is copied in when a clip is added afterwards.
  /// Added to a player that already has clips, it is AddSharedClips.
  void UseClipSet(const ClipSet& set);
  /// Plays a clip from time 0; false when there is none of that name.
  bool Play(const std::string& name);
  /// Plays the default clip (the first added).
  bool Play();
  /// Stops where it is, leaving the pose as it was.
  void Stop();
  bool IsPlaying(const std::string& name) const;
  bool isPlaying() const;
  const AnimationClip* GetClip(const std::string& name) const;
  /// Name of the clip playing, "" when stopped.
  const std::string& currentClip() const;
  /// Seconds into the clip playing.
  float time() const;
  /// Applies a clip at a time without playing it (editor-style preview, tests).
  void Sample(const std::string& name, float t);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  /// Brings every player asleep on a quiet clip up to date and back into the tick pass.
  static void WakeSleepers();

 private:
  // The clips in the order added: set_ when the player holds a set as it stands, else clips_.
  const ClipSet& Clips() const { return set_ ? *set_ : clips_; }
  ClipSet clips_;
  const ClipSet* set_ = nullptr;
  std::string current_;
  std::shared_ptr<const AnimationClip> playing_;  // the clip named current_
  // Playing clips replaced meanwhile: kept whole until the playhead has left them.
  std::vector<std::shared_ptr<const AnimationClip>> retired_;
  ClipPlayhead head_;
  int playFrame_ = -1;
  float speed_ = 1.f;
  // The playing clip's length and wrap, and whether it is quiet while unseen (clips are never
  // changed once held).
  float length_ = 0.f;
  bool loops_ = false;
  bool quiet_ = false;
  // Unseen, a quiet clip only counts time, so its player leaves the tick pass: asleep, it
  // plays the frames it slept through when anything asks or changes it, as they would have
  // gone. While asleep it is enabled on an active object (leaving either wakes it).
  bool asleep_ = false;
  int sleptTo_ = 0;     // the last frame counted
  size_t sleeper_ = 0;  // its place among the sleepers
  void Sleep();
  // Plays the frames owed; false when the clip ended in one of them.
  bool CatchUp();
  void Settle() const {
    if (asleep_) const_cast<Animation*>(this)->CatchUp();
  }
  // Up to date and back in the tick pass; false when the clip ended meanwhile.
  bool WakeUp();
  void Unregister();
};

#pragma once
// Plays clips on its object: one clip of its own (music, looped or not) and any number of
// one-shots over it. A muted source still plays, silently, so unmuting picks the music up.
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Component.h"

class AudioSource : public Component {
 public:
  /// The source's own clip. Default none.
  std::shared_ptr<AudioClip> clip;
  /// Default off.
  bool loop = false;
  /// Default off.
  bool mute = false;
  /// 0..1. Default 1.
  float volume = 1.f;
  /// Plays the clip each time the source becomes enabled. Default off.
  bool playOnAwake = false;

  /// Plays the clip from its start (nothing without a clip).
  void Play();
  void Stop();
  /// Plays a clip once over whatever is playing, at volume × the source's volume.
  void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.f);
  /// The source's own clip is sounding (one-shots do not count).
  bool isPlaying() const;
  /// Sets mute or volume and applies it at once (plain field changes apply at the next tick).
  void SetMute(bool on);
  void SetVolume(float v);
  /// The device voice of this source.
  int voice() const { return voice_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  int voice_ = 0;
  bool playing_ = false;
  bool appliedMute_ = false;
  float appliedVolume_ = 1.f;
};

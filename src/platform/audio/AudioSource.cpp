/*
 * Ties a component's clip, volume and mute fields to one device voice. Play sends the current
 * settings and remembers them in appliedMute_ and appliedVolume_; Update compares the fields with
 * those copies and tells the device only about a change. Disabling or destroying the component
 * stops its voice.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioDevice.h"
#include "platform/engine/Math.h"

void AudioSource::Awake() {
  voice_ = AudioDevice::NewVoice();
  appliedMute_ = mute;
  appliedVolume_ = volume;
}

void AudioSource::Play() {
  if (!clip) return;
  // Zero means no voice yet, as when Play runs before Awake; device ids start at 1.
  if (voice_ == 0) voice_ = AudioDevice::NewVoice();
  appliedMute_ = mute;
  appliedVolume_ = volume;
  AudioDevice::Play(voice_, clip, volume, loop, mute);
  playing_ = true;
}

void AudioSource::Stop() {
  // playing_ stays true after a clip runs out, so a later Stop still clears the device's entry.
  if (!playing_) return;
  playing_ = false;
  AudioDevice::Stop(voice_);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
  if (!oneShot) return;
  if (voice_ == 0) voice_ = AudioDevice::NewVoice();
  AudioDevice::PlayOneShot(voice_, oneShot, volume * volumeScale, mute);
}

bool AudioSource::isPlaying() const { return playing_ && AudioDevice::IsPlaying(voice_); }

void AudioSource::SetMute(bool on) {
  mute = on;
  Update();
}

void AudioSource::SetVolume(float v) {
  volume = Mathf::Clamp01(v);
  Update();
}

void AudioSource::Update() {
  if (mute == appliedMute_ && volume == appliedVolume_) return;
  appliedMute_ = mute;
  appliedVolume_ = volume;
  // While stopped, the change is just noted; the next Play sends the current fields anyway.
  if (playing_) AudioDevice::SetVolume(voice_, volume, mute);
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

#pragma once
// What plays sound. Sources talk to the device; the device records every call as a line
// ("play music_play loop", "oneshot jewel_break", "stop music_menu") so tests and the
// simulator can list what was heard, and hands it to a backend: none headless (silence, but
// voices still "play" for their clip's length), the mixer on the desktop.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

/// The backend interface. Voices are small ids, one per source; a voice plays one clip at
/// a time, a one-shot plays on a free channel over whatever is playing.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  /// Starts a clip on a voice, replacing what that voice played.
  virtual void Play(int voice, const std::shared_ptr<AudioClip>& clip, float volume, bool loop) = 0;
  /// Plays a clip once on a free channel.
  virtual void PlayOneShot(int voice, const std::shared_ptr<AudioClip>& clip, float volume) = 0;
  /// Stops a voice (its one-shots play on).
  virtual void Stop(int voice) = 0;
  /// Changes the volume of what a voice plays (0 when muted).
  virtual void SetVolume(int voice, float volume) = 0;
  /// Whether the voice is still sounding its clip.
  virtual bool IsPlaying(int voice) const = 0;
};

namespace AudioDevice {
/// Replaces the backend; nullptr goes back to silence.
void SetBackend(std::unique_ptr<AudioBackend> backend);
/// Whether a real (sounding) backend is installed.
bool HasBackend();
/// A fresh voice id for a new source.
int NewVoice();

// The calls sources make; each is recorded, then passed to the backend.
void Play(int voice, const std::shared_ptr<AudioClip>& clip, float volume, bool loop, bool muted);
void PlayOneShot(int voice, const std::shared_ptr<AudioClip>& clip, float volume, bool muted);
void Stop(int voice);
void SetVolume(int voice, float volume, bool muted);
bool IsPlaying(int voice);

/// Scales every volume (the master switch). Default 1.
void SetMasterVolume(float volume);
float MasterVolume();

/// The recorded calls, oldest first (the oldest are dropped past a few thousand).
const std::vector<std::string>& RecordedCalls();
void ClearRecordedCalls();
/// Stops everything, forgets voices and the record; keeps the backend.
void Reset();
}  // namespace AudioDevice

#pragma once
// The SDL2_mixer device. Without a sound device the game runs silent: a log line, and play
// goes on.
#include <string>

class SdlAudio {
 public:
  SdlAudio() = default;
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  /// Opens the mixer (44.1 kHz stereo, 16-bit); false and a log line when there is no device.
  bool Open();
  /// Closes the mixer if it is open.
  void Close();
  bool isOpen() const { return open_; }
  /// Sample rate and channels of the opened device (44100, 2 until opened).
  int sampleRate() const { return rate_; }
  int channels() const { return channels_; }

 private:
  bool open_ = false;
  bool initedSubsystem_ = false;
  int rate_ = 44100;
  int channels_ = 2;
};

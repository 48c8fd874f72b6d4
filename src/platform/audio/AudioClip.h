#pragma once
// A sound held in memory, ready for the mixer: 16-bit samples, interleaved by channel.
#include <cstdint>
#include <string>
#include <vector>

struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  int channels = 2;
  std::vector<int16_t> samples;  // interleaved: L R L R ...

  /// Frames per channel.
  std::size_t Frames() const {
    return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
  }
  /// Length in seconds; 0 for an empty or malformed clip.
  float Seconds() const {
    return sampleRate > 0 ? static_cast<float>(Frames()) / static_cast<float>(sampleRate) : 0.0f;
  }
};

#pragma once
// The audio device's backend on SDL2_mixer: each source voice gets a channel while it plays,
// looped clips (music) go on reserved channels, one-shots on any free one. Clips become mixer
// chunks once, converted to the device's format, and are freed when no one holds the clip.
#include <memory>

#include "platform/audio/AudioDevice.h"

/// Installs the mixer backend on the audio device (the mixer must be open).
void InstallMixerBackend(int sampleRate, int channels);
/// Takes it out again before the mixer closes.
void RemoveMixerBackend();

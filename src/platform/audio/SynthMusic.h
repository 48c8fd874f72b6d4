#pragma once
// The two background loops. Each comes back exactly one loop long: notes and effect tails that
// run past the end are wrapped onto the start, so the loop repeats without a seam.
// The mix is not yet levelled; the synthesiser does that.
#include "platform/audio/Dsp.h"

namespace music {

/// Calm: slow lydian-coloured pads in C, a plucked melody and a soft bass, 8 bars at 88 BPM.
dsp::Stereo RenderMenu(int sampleRate);

/// Lighter and rhythmic: G major, plucked arpeggios, a bell lead, bass and soft drums,
/// 8 bars at 112 BPM.
dsp::Stereo RenderPlay(int sampleRate);

}  // namespace music

#pragma once
// The instruments the sounds and music are played on. Each call adds one note into a stereo
// buffer from `start` seconds on, cut at the buffer's end, and every note starts and ends at zero.
#include <cstdint>
#include <initializer_list>
#include <span>

#include "platform/audio/Dsp.h"

namespace voice {

/// One sine partial of a struck bar or bell: frequency ratio, level, decay time constant.
struct Partial {
  float ratio, gain, tau;
};

/// Struck bar, bell or glass: independent decaying sine partials. Partials at or above
/// 0.45 × the sample rate are left out.
void Bell(dsp::Stereo& out, double start, float hz, std::initializer_list<Partial> partials,
          float gain, dsp::Pan pan, float attackSeconds = 0.002f);

/// Two-operator FM tone: a keyboard or mallet whose brightness fades as the note rings.
struct FmPatch {
  float ratio = 1.0f;       // modulator frequency / carrier frequency
  float index = 1.5f;       // modulation depth at the strike, in radians
  float indexTau = 0.25f;   // how fast the brightness fades, seconds
  float indexFloor = 0.1f;  // depth left once it has faded
  dsp::Adsr adsr{0.004f, 0.8f, 0.0f, 0.25f};
};
void FmTone(dsp::Stereo& out, double start, float hz, float gateSeconds, const FmPatch& patch,
            float gain, dsp::Pan pan);

/// Plucked string: a filtered noise burst circulating in a tuned delay loop.
/// `ringSeconds` is the time to fall 60 dB, `brightness` in 0..1 shapes the burst.
void Pluck(dsp::Stereo& out, double start, float hz, float gateSeconds, float ringSeconds,
           float brightness, float gain, dsp::Pan pan, uint32_t seed);

/// Pad chord: each note two slightly detuned band-limited saws, notes spread from left (low)
/// to right (high) over +-`width`; one envelope for the chord, up to kMaxPadNotes notes.
/// The saws are bright: low-pass the buffer they went into (LowPass below) once for all.
inline constexpr std::size_t kMaxPadNotes = 8;
void Pad(dsp::Stereo& out, double start, std::span<const float> hz, float gateSeconds,
         const dsp::Adsr& adsr, float gain, float width, uint32_t seed);

/// Runs both channels through a gentle two-pole low-pass without resonance.
void LowPass(dsp::Stereo& buffer, float cutoffHz);

/// Adds `source` into `out` frame by frame.
void MixInto(dsp::Stereo& out, const dsp::Stereo& source);

/// Soft round bass: a sine with a little second and third harmonic.
void Bass(dsp::Stereo& out, double start, float hz, float gateSeconds, const dsp::Adsr& adsr,
          float gain);

/// Soft flute-like lead: a sine with faint overtones and a vibrato that fades in.
void Flute(dsp::Stereo& out, double start, float hz, float gateSeconds, const dsp::Adsr& adsr,
           float vibratoDepth, float gain, dsp::Pan pan);

/// A drum-like thump: a sine gliding from hzStart down toward hzEnd, decaying with ampTau.
/// drive > 0 rounds it off with soft saturation (more audible lows on small speakers).
struct ThumpShape {
  float hzStart = 120.0f, hzEnd = 50.0f, sweepTau = 0.05f;
  float attack = 0.002f, ampTau = 0.15f, drive = 0.0f;
};
void Thump(dsp::Stereo& out, double start, const ThumpShape& shape, float gain, dsp::Pan pan);

/// Envelope of a noise burst: smooth attack, then exponential decay. width 0 plays the same
/// noise on both sides, 1 independent noise on each.
struct NoiseShape {
  float attack = 0.001f, tau = 0.05f, gain = 1.0f, width = 0.0f, pan = 0.0f;
};

/// Noise colour: two one-pole high-passes, a bright hiss without resonance.
struct Hiss {
  Hiss(float hz, int sampleRate) {
    a.SetCutoff(hz, sampleRate);
    b.SetCutoff(hz, sampleRate);
  }
  float operator()(float x, float) { return b.High(a.High(x)); }
  dsp::OnePole a, b;
};

/// Noise colour: a state-variable filter at a fixed frequency, taking one of its outputs.
struct Filtered {
  enum class Mode { Low, Band, High };
  Filtered(Mode m, float hz, float q, int sampleRate) : mode(m) { svf.Set(hz, q, sampleRate); }
  float operator()(float x, float) {
    const dsp::Svf::Out o = svf.Process(x);
    return mode == Mode::Low ? o.low : (mode == Mode::Band ? o.band : o.high);
  }
  Mode mode;
  dsp::Svf svf;
};

/// Adds a noise burst coloured per channel by a copy of `filter`, any callable
/// float(float sample, float seconds) that holds its own filter state.
template <typename Filter>
void Noise(dsp::Stereo& out, double start, const NoiseShape& shape, uint32_t seed, Filter filter) {
  const int sr = out.sampleRate;
  const std::size_t first = out.Frame(start);
  if (first >= out.Frames()) return;
  const auto length =
      static_cast<std::size_t>((shape.attack + 7.0f * shape.tau) * static_cast<float>(sr));
  const std::size_t n = length < out.Frames() - first ? length : out.Frames() - first;
  Filter left = filter, right = filter;
  dsp::Rng a(seed), b(seed ^ 0x5BD1E995u);
  const dsp::Pan pan(shape.pan);
  const float k = dsp::DecayFactor(shape.tau, sr);
  const float end = 0.000911882f;  // e^-7: where the decay is rescaled to meet zero
  const float attack = shape.attack * static_cast<float>(sr) + 1.0f;
  const float scale = shape.gain / (1.0f - end);
  float decay = 1.0f;
  for (std::size_t i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(sr);
    const float env = scale * (decay - end) * dsp::Smoothstep(static_cast<float>(i) / attack);
    const float na = a.Bipolar();
    const float nb = na + shape.width * (b.Bipolar() - na);
    out.l[first + i] += env * pan.l * left(na, t);
    out.r[first + i] += env * pan.r * right(nb, t);
    decay *= k;
  }
}

}  // namespace voice

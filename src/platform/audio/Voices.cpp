/*
 * Renders single notes by adding samples into the caller's stereo buffer, so notes overlap freely.
 * A note turns its start time into a frame, limits its length with Span, then multiplies an
 * oscillator or delay-loop signal by an envelope in one forward pass. Oscillators, envelopes and
 * noise generators are locals, so no state outlives a call and randomness depends on the seed
 * passed in. LowPass and MixInto work on whole buffers instead: pads can be rendered into a buffer
 * of their own, filtered once and then mixed in.
 */
#include "platform/audio/Voices.h"

#include <algorithm>
#include <array>
#include <vector>

namespace voice {
namespace {

using dsp::Stereo;

// Frames a note may write: from its start to its natural end or the buffer's end.
std::size_t Span(const Stereo& out, std::size_t first, std::size_t length) {
  // The past-the-end test must come first: the subtraction is unsigned and would wrap to a huge
  // count. With 1000 frames, a 300-frame note at 900 gets 100, and one at 1000 gets 0.
  return first >= out.Frames() ? 0 : std::min(length, out.Frames() - first);
}

// Phase advance per sample in turns, not radians: 441 Hz at 44100 gives 0.01.
float Step(float hz, int sampleRate) { return hz / static_cast<float>(sampleRate); }

// A rational stand-in for tanh: close to it for |x| < 3, far cheaper per sample.
float Saturate(float x) {
  // At 3 the fraction is 3 * 36 / 108 = 1, so the clamp joins the curve without a step. Unclamped,
  // it would keep growing past 1.
  x = std::clamp(x, -3.0f, 3.0f);
  return x * (27.0f + x * x) / (27.0f + 9.0f * x * x);
}

}  // namespace

// Each partial gets its own pass over the buffer, because its length follows from its own tau.
void Bell(Stereo& out, double start, float hz, std::initializer_list<Partial> partials, float gain,
          dsp::Pan pan, float attackSeconds) {
  const int sr = out.sampleRate;
  const std::size_t first = out.Frame(start);
  // At least one frame, so the division by attack below holds even for an attack of zero seconds.
  const float attack = std::max(1.0f, attackSeconds * static_cast<float>(sr));
  for (const Partial& p : partials) {
    const float f = hz * p.ratio;
    if (f >= 0.45f * static_cast<float>(sr) || p.gain <= 0.0f) continue;
    // Seven time constants reach -60 dB; the curve is rescaled to meet zero there.
    const auto length = static_cast<std::size_t>(7.0f * p.tau * static_cast<float>(sr));
    const std::size_t n = Span(out, first, length);
    const float k = dsp::DecayFactor(p.tau, sr);
    const float end = std::exp(-7.0f);
    const float scale = gain * p.gain / (1.0f - end);
    dsp::Osc osc;
    const float step = Step(f, sr);
    float decay = 1.0f;
    for (std::size_t i = 0; i < n; ++i) {
      const float env = (decay - end) * dsp::Smoothstep(static_cast<float>(i) / attack);
      out.Add(first + i, scale * env * osc.Sine(step), pan);
      decay *= k;
    }
  }
}

void FmTone(Stereo& out, double start, float hz, float gateSeconds, const FmPatch& patch,
            float gain, dsp::Pan pan) {
  const int sr = out.sampleRate;
  // Unlike Bell, which drops single partials, a carrier this high drops the whole note.
  if (hz >= 0.45f * static_cast<float>(sr)) return;
  const std::size_t first = out.Frame(start);
  dsp::Envelope env(patch.adsr, gateSeconds, sr);
  const std::size_t n = Span(out, first, env.Length());
  const float* table = dsp::SineTable();
  const float carrierStep = Step(hz, sr);
  // Keep the modulator under half the sample rate: at high notes the tone just turns purer.
  const float modStep = std::min(Step(hz * patch.ratio, sr), 0.45f);
  // The patch gives depth in radians while phases run in turns: 1.5 radians is about 0.24 turns.
  const float radiansToTurns = 1.0f / (2.0f * dsp::kPi);
  const float indexDecay = dsp::DecayFactor(patch.indexTau, sr);
  float carrier = 0.0f, modulator = 0.0f, index = patch.index;
  for (std::size_t i = 0; i < n; ++i) {
    // The floor is added to the fading index, so the default patch strikes at 1.6 radians, is near
    // 0.65 after one indexTau and settles toward 0.1.
    const float depth = (patch.indexFloor + index) * radiansToTurns;
    const float v = dsp::SineTurns(table, carrier + depth * dsp::SineTurns(table, modulator));
    out.Add(first + i, gain * env.Next() * v, pan);
    carrier += carrierStep;
    // One subtraction is enough because both steps stay below half a turn: the early return bounds
    // the carrier and the min above bounds the modulator.
    if (carrier >= 1.0f) carrier -= 1.0f;
    modulator += modStep;
    if (modulator >= 1.0f) modulator -= 1.0f;
    index *= indexDecay;
  }
}

// Each trip round the loop averages two neighbouring samples, which damps high overtones faster
// than low ones, so the string darkens as it rings.
void Pluck(Stereo& out, double start, float hz, float gateSeconds, float ringSeconds,
           float brightness, float gain, dsp::Pan pan, uint32_t seed) {
  const int sr = out.sampleRate;
  const float period = static_cast<float>(sr) / hz;
  // The averaging in the loop adds half a sample of delay.
  const float loopDelay = period - 0.5f;
  // Skips pitches above 0.4 of the sample rate. It also keeps burstLen at 2 or more, so the mean
  // never divides by zero.
  if (loopDelay < 2.0f) return;
  const std::size_t first = out.Frame(start);
  const auto burstLen = static_cast<std::size_t>(period);

  // The burst: filtered noise with its mean removed, else the loop would hold a DC offset.
  std::vector<float> burst(burstLen);
  dsp::Rng rng(seed);
  // Two poles and a ceiling keep the pick soft: a plain noise burst would tick.
  dsp::SoftLowPass tone;
  // A 200 Hz note at brightness 0.5 gets a 1200 Hz cutoff; at 1000 Hz the formula gives 6000 and
  // the ceiling applies.
  tone.SetCutoff(std::min(hz * (2.0f + 8.0f * brightness), 5000.0f), sr);
  float mean = 0.0f, peak = 1e-6f;
  for (float& b : burst) {
    b = tone.Process(rng.Bipolar());
    mean += b;
  }
  mean /= static_cast<float>(burstLen);
  for (float& b : burst) {
    b -= mean;
    // Measured after the mean is removed, so dividing by it gives every seed's burst the same
    // peak. Its tiny starting value keeps that division finite.
    peak = std::max(peak, std::fabs(b));
  }

  // The half belongs to the two-tap average; the power spreads a 60 dB fall over hz * ringSeconds
  // trips. At 200 Hz and 1.5 s that is 300 trips of about 0.977 each, a loopGain near 0.489.
  const float loopGain = 0.5f * std::pow(10.0f, -3.0f / (hz * ringSeconds));
  const float releaseSeconds = 0.08f;
  const auto gate = static_cast<std::size_t>(std::min(gateSeconds, ringSeconds) * sr);
  const auto release = static_cast<std::size_t>(releaseSeconds * sr);
  const std::size_t n = Span(out, first, gate + release);
  const float attack = 0.004f * static_cast<float>(sr);
  // The spare samples leave room for the second tap, which reads one sample beyond loopDelay.
  dsp::DelayLine loop(static_cast<std::size_t>(loopDelay) + 4);
  const float scale = gain / peak;
  for (std::size_t i = 0; i < n; ++i) {
    const float x = i < burstLen ? burst[i] : 0.0f;
    const float y = x + loopGain * (loop.ReadFrac(loopDelay) + loop.ReadFrac(loopDelay + 1.0f));
    loop.Push(y);
    float env = dsp::Smoothstep(static_cast<float>(i) / attack);
    // The fade shapes only what is heard; the loop was fed the unfaded y, so the release does not
    // alter the string itself.
    if (i >= gate) env *= 1.0f - dsp::Smoothstep(static_cast<float>(i - gate) / release);
    out.Add(first + i, scale * env * y, pan);
  }
}

void Pad(Stereo& out, double start, std::span<const float> hz, float gateSeconds,
         const dsp::Adsr& adsr, float gain, float width, uint32_t seed) {
  const int sr = out.sampleRate;
  const std::size_t first = out.Frame(start);
  // Notes beyond the fixed array's size are silently left out.
  const std::size_t notes = std::min(hz.size(), kMaxPadNotes);
  if (notes == 0) return;
  dsp::Envelope env(adsr, gateSeconds, sr);
  const std::size_t n = Span(out, first, env.Length());
  dsp::Rng rng(seed);
  // Six cents apart: a slow shimmer, not a sour beat.
  const float detune = std::exp2(6.0f / 1200.0f);
  struct Saws {
    dsp::Osc a, b;
    float stepA, stepB, al, ar, bl, br;
  };
  std::array<Saws, kMaxPadNotes> saws;
  for (std::size_t k = 0; k < notes; ++k) {
    // Three notes at width 0.6 sit at -0.6, 0 and 0.6. A lone note is centred, which also avoids
    // dividing by zero.
    const float position =
        notes > 1 ? width * (-1.0f + 2.0f * static_cast<float>(k) / static_cast<float>(notes - 1))
                  : 0.0f;
    const dsp::Pan left(position - 0.35f), right(position + 0.35f);
    // Random start phases keep the saws from lining up at the strike. One step is divided by
    // detune and the other multiplied, so a 440 Hz note runs at about 438.5 and 441.5 Hz.
    saws[k] = {dsp::Osc(rng.Uniform()),
               dsp::Osc(rng.Uniform()),
               Step(hz[k] / detune, sr),
               Step(hz[k] * detune, sr),
               left.l,
               left.r,
               right.l,
               right.r};
  }
  // Halved for the two saws per note; the number of notes is not compensated, so fuller chords
  // come out louder.
  const float scale = gain * 0.5f;
  // Note by note over a block, so each note's two oscillators stay in registers.
  constexpr std::size_t kBlock = 128;
  float l[kBlock], r[kBlock];
  for (std::size_t i = 0; i < n; i += kBlock) {
    const std::size_t count = std::min(kBlock, n - i);
    std::fill(l, l + count, 0.0f);
    std::fill(r, r + count, 0.0f);
    for (std::size_t k = 0; k < notes; ++k) {
      Saws& s = saws[k];
      dsp::Osc a = s.a, b = s.b;
      for (std::size_t j = 0; j < count; ++j) {
        const float va = a.Saw(s.stepA), vb = b.Saw(s.stepB);
        l[j] += va * s.al + vb * s.bl;
        r[j] += va * s.ar + vb * s.br;
      }
      // The advanced phases must be stored back, or every block would restart from the same phase
      // and click.
      s.a = a;
      s.b = b;
    }
    for (std::size_t j = 0; j < count; ++j) {
      // The envelope advances once per frame, after all notes are summed, which is why it sits
      // outside the note loop.
      const float e = scale * env.Next();
      out.l[first + i + j] += e * l[j];
      out.r[first + i + j] += e * r[j];
    }
  }
}

// Filters in place, so everything already in the buffer is affected. Each channel has its own
// filter, keeping left and right history apart.
void LowPass(Stereo& buffer, float cutoffHz) {
  for (std::vector<float>* channel : {&buffer.l, &buffer.r}) {
    dsp::SoftLowPass filter;
    filter.SetCutoff(cutoffHz, buffer.sampleRate);
    for (float& v : *channel) v = filter.Process(v);
  }
}

// Frames are paired by index without resampling, so both buffers need the same sample rate; the
// shorter one sets the length.
void MixInto(Stereo& out, const Stereo& source) {
  const std::size_t n = std::min(out.Frames(), source.Frames());
  for (std::size_t i = 0; i < n; ++i) {
    out.l[i] += source.l[i];
    out.r[i] += source.r[i];
  }
}

void Bass(Stereo& out, double start, float hz, float gateSeconds, const dsp::Adsr& adsr,
          float gain) {
  const int sr = out.sampleRate;
  const std::size_t first = out.Frame(start);
  dsp::Envelope env(adsr, gateSeconds, sr);
  const std::size_t n = Span(out, first, env.Length());
  dsp::Osc osc;
  const float step = Step(hz, sr);
  const dsp::Pan centre(0.0f);
  for (std::size_t i = 0; i < n; ++i) {
    // The overtones come from the sine itself: 2s^2 - 1 is the second harmonic, 3s - 4s^3
    // the third, which saves two table look-ups per sample.
    const float s = osc.Sine(step);
    const float s2 = s * s;
    // Both overtone terms average zero over a cycle, so they add no DC offset. At s = 1 the sum is
    // 1 + 0.28 - 0.08 = 1.2, so peaks exceed gain.
    const float v = s + 0.28f * (2.0f * s2 - 1.0f) + 0.08f * s * (3.0f - 4.0f * s2);
    out.Add(first + i, gain * env.Next() * v, centre);
  }
}

void Flute(Stereo& out, double start, float hz, float gateSeconds, const dsp::Adsr& adsr,
           float vibratoDepth, float gain, dsp::Pan pan) {
  const int sr = out.sampleRate;
  const std::size_t first = out.Frame(start);
  dsp::Envelope env(adsr, gateSeconds, sr);
  const std::size_t n = Span(out, first, env.Length());
  dsp::Osc f1, f2, f3, vibrato;
  const float base = Step(hz, sr);
  const float vibratoStep = Step(5.2f, sr);
  const float vibratoFadeIn = 0.25f * static_cast<float>(sr);
  // The third harmonic decides for both overtones: at 48000 Hz they sound only for notes below
  // about 7200 Hz.
  const bool overtones = 3.0f * hz < 0.45f * static_cast<float>(sr);
  for (std::size_t i = 0; i < n; ++i) {
    const float wobble = vibratoDepth * dsp::Smoothstep(static_cast<float>(i) / vibratoFadeIn);
    // Overtones use multiples of this same step, so they follow the vibrato exactly. A depth of
    // 0.005 swings 440 Hz by 2.2 Hz either way.
    const float step = base * (1.0f + wobble * vibrato.Sine(vibratoStep));
    float v = f1.Sine(step);
    if (overtones) v += 0.12f * f2.Sine(2.0f * step) + 0.04f * f3.Sine(3.0f * step);
    out.Add(first + i, gain * env.Next() * v, pan);
  }
}

void Thump(Stereo& out, double start, const ThumpShape& shape, float gain, dsp::Pan pan) {
  const int sr = out.sampleRate;
  const std::size_t first = out.Frame(start);
  const auto length =
      static_cast<std::size_t>((shape.attack + 7.0f * shape.ampTau) * static_cast<float>(sr));
  const std::size_t n = Span(out, first, length);
  const float sweepDecay = dsp::DecayFactor(shape.sweepTau, sr);
  const float ampDecay = dsp::DecayFactor(shape.ampTau, sr);
  const float end = std::exp(-7.0f);
  const float attack = shape.attack * static_cast<float>(sr) + 1.0f;
  // Keeps a full-scale sine at full scale after saturation. With drive 2, Saturate gives 0.984 and
  // norm is 1.016, so a 0.5 sample rises to about 0.79. Drive 0 would divide by zero, hence the
  // branch.
  const float norm = shape.drive > 0.0f ? 1.0f / Saturate(shape.drive) : 1.0f;
  dsp::Osc osc;
  float sweep = 1.0f, amp = 1.0f;
  for (std::size_t i = 0; i < n; ++i) {
    // With the default shape the pitch starts at 120 Hz and has fallen to about 76 Hz after one
    // sweepTau.
    const float hz = shape.hzEnd + (shape.hzStart - shape.hzEnd) * sweep;
    float v = osc.Sine(Step(hz, sr));
    if (shape.drive > 0.0f) v = norm * Saturate(shape.drive * v);
    const float env = (amp - end) / (1.0f - end) * dsp::Smoothstep(static_cast<float>(i) / attack);
    out.Add(first + i, gain * env * v, pan);
    sweep *= sweepDecay;
    amp *= ampDecay;
  }
}

}  // namespace voice

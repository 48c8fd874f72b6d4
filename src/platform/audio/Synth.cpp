#include "platform/audio/Synth.h"

#include <algorithm>
#include <atomic>
#include <array>
#include <cmath>

#include "platform/audio/Dsp.h"
#include "platform/audio/SynthMusic.h"
#include "platform/audio/Voices.h"

namespace {

using dsp::Pan;
using dsp::Stereo;
using voice::Hiss;
using voice::NoiseShape;
using voice::Partial;
using Mode = voice::Filtered::Mode;

// ---- Shared finishing -------------------------------------------------------------------------

// Runs the whole buffer through an effect and adds `wet` times its output.
template <typename Effect>
void AddWet(Stereo& s, Effect& effect, float wet) {
  constexpr std::size_t kBlock = 256;
  float l[kBlock], r[kBlock];
  for (std::size_t i = 0; i < s.Frames(); i += kBlock) {
    const std::size_t n = std::min(kBlock, s.Frames() - i);
    effect.Process(&s.l[i], &s.r[i], l, r, n);
    for (std::size_t k = 0; k < n; ++k) {
      s.l[i + k] += wet * l[k];
      s.r[i + k] += wet * r[k];
    }
  }
}

void AddReverb(Stereo& s, float wet, float size, float decaySeconds, float dampHz) {
  dsp::Reverb reverb(s.sampleRate, size, decaySeconds, dampHz);
  AddWet(s, reverb, wet);
}

void AddEcho(Stereo& s, float wet, float seconds, float feedback, float dampHz) {
  dsp::Echo echo(s.sampleRate, seconds, feedback, dampHz);
  AddWet(s, echo, wet);
}

// Four running maxima and sums instead of one: a single one would wait on itself every sample.
float Peak(const Stereo& s) {
  float lane[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  for (const std::vector<float>* channel : {&s.l, &s.r}) {
    const std::vector<float>& c = *channel;
    std::size_t i = 0;
    for (; i + 4 <= c.size(); i += 4)
      for (int k = 0; k < 4; ++k) lane[k] = std::max(lane[k], std::fabs(c[i + k]));
    for (; i < c.size(); ++i) lane[0] = std::max(lane[0], std::fabs(c[i]));
  }
  return std::max(std::max(lane[0], lane[1]), std::max(lane[2], lane[3]));
}

double Sum(const std::vector<float>& c) {
  double lane[4] = {0.0, 0.0, 0.0, 0.0};
  std::size_t i = 0;
  for (; i + 4 <= c.size(); i += 4)
    for (int k = 0; k < 4; ++k) lane[k] += c[i + k];
  for (; i < c.size(); ++i) lane[0] += c[i];
  return (lane[0] + lane[1]) + (lane[2] + lane[3]);
}

// Above the knee, peaks are bent smoothly toward full scale instead of being cut.
float SoftLimit(float x, float knee) {
  const float a = std::fabs(x);
  if (a <= knee) return x;
  // A rational curve close to tanh: rises with slope 1 at the knee, flattens toward 1.
  const float over = (a - knee) / (1.0f - knee);
  const float bent = knee + (1.0f - knee) * over / (1.0f + over);
  return x < 0.0f ? -bent : bent;
}

// One-shots lose any DC and get a short fade at both ends, so they never click.
void CleanEnds(Stereo& s) {
  const int sr = s.sampleRate;
  for (std::vector<float>* channel : {&s.l, &s.r}) {
    dsp::DcBlocker dc(20.0f, sr);
    for (float& v : *channel) v = dc.Process(v);
  }
  const std::size_t n = s.Frames();
  const std::size_t fadeIn = std::min<std::size_t>(n, sr / 1000);
  const std::size_t fadeOut = std::min<std::size_t>(n, sr / 50);
  for (std::size_t i = 0; i < fadeIn; ++i) {
    const float g = dsp::Smoothstep(static_cast<float>(i) / static_cast<float>(fadeIn));
    s.l[i] *= g;
    s.r[i] *= g;
  }
  for (std::size_t i = 0; i < fadeOut; ++i) {
    const float g = dsp::Smoothstep(static_cast<float>(i) / static_cast<float>(fadeOut));
    s.l[n - 1 - i] *= g;
    s.r[n - 1 - i] *= g;
  }
}

// A loop may not be faded; removing its mean keeps the seam intact.
void RemoveMean(Stereo& s) {
  for (std::vector<float>* channel : {&s.l, &s.r}) {
    const auto frames = static_cast<double>(std::max<std::size_t>(1, channel->size()));
    const auto mean = static_cast<float>(Sum(*channel) / frames);
    for (float& v : *channel) v -= mean;
  }
}

AudioClip ToClip(std::string name, Stereo& s, float peakDb, bool loop) {
  if (loop) {
    RemoveMean(s);
  } else {
    CleanEnds(s);
  }
  AudioClip clip;
  clip.name = std::move(name);
  clip.sampleRate = s.sampleRate;
  clip.channels = 2;
  clip.samples.resize(2 * s.Frames());
  const float peak = Peak(s);
  if (peak <= 0.0f) return clip;
  // Level to full scale, bend the peaks, then scale so the loudest sample lands on peakDb:
  // the limiter is monotonic, so that sample is the one that was loudest before.
  constexpr float kKnee = 0.7f;
  const float in = 1.0f / peak;
  const float out = std::pow(10.0f, peakDb / 20.0f) / SoftLimit(1.0f, kKnee) * 32767.0f;
  const auto toPcm = [&](float v) {
    // Rounds to nearest by truncating a value shifted positive: no branch on the sign.
    const float x = out * SoftLimit(v * in, kKnee) + 32768.5f;
    return static_cast<int16_t>(static_cast<int>(x) - 32768);
  };
  for (std::size_t i = 0; i < s.Frames(); ++i) {
    clip.samples[2 * i] = toPcm(s.l[i]);
    clip.samples[2 * i + 1] = toPcm(s.r[i]);
  }
  return clip;
}

// ---- The sounds -------------------------------------------------------------------------------

// G major pentatonic from G5: the notes a chain of jewel breaks climbs through.
constexpr std::array<int, Synth::kMaxComboStep + 1> kComboDegrees = {0,  2,  4,  7,  9, 12,
                                                                     14, 16, 19, 21, 24};

Stereo Click(int sr) {
  Stereo s(sr, 0.07);
  // A soft wooden tick: a sine blip that drops a little in pitch, with a breath of noise.
  dsp::Osc body, overtone;
  const float k = dsp::DecayFactor(0.011f, sr), kSweep = dsp::DecayFactor(0.006f, sr);
  const float attack = 0.0015f * static_cast<float>(sr);
  float amp = 1.0f, sweep = 1.0f;
  const Pan centre(0.0f);
  for (std::size_t i = 0; i < s.Frames(); ++i) {
    const float hz = 1100.0f + 500.0f * sweep;
    const float v = body.Sine(hz / static_cast<float>(sr)) +
                    0.25f * amp * overtone.Sine(2.4f * hz / static_cast<float>(sr));
    s.Add(i, amp * dsp::Smoothstep(static_cast<float>(i) / attack) * v, centre);
    amp *= k;
    sweep *= kSweep;
  }
  voice::Noise(s, 0.0, NoiseShape{0.0008f, 0.0025f, 0.35f, 0.0f, 0.0f}, 1,
               voice::Filtered(Mode::Band, 3200.0f, 0.9f, sr));
  return s;
}

Stereo JewelBreak(int step, int sr) {
  const int clamped = std::clamp(step, 0, Synth::kMaxComboStep);
  const float ratio = std::exp2(static_cast<float>(kComboDegrees[clamped]) / 12.0f);
  const float hz = dsp::NoteHz(79.0f) * ratio;
  Stereo s(sr, 0.32);
  // Glass-bar partials (1 : 2.76 : 5.4) give the crystal ring; a fifth above answers it.
  voice::Bell(s, 0.0, hz,
              {{1.0f, 1.0f, 0.062f},
               {2.0f, 0.22f, 0.045f},
               {2.76f, 0.35f, 0.032f},
               {5.4f, 0.12f, 0.018f},
               {8.93f, 0.05f, 0.01f}},
              0.8f, Pan(-0.2f), 0.0015f);
  voice::Bell(s, 0.028, hz * 1.5f,
              {{1.0f, 1.0f, 0.06f}, {2.76f, 0.3f, 0.03f}, {5.4f, 0.1f, 0.015f}}, 0.45f, Pan(0.3f),
              0.0015f);
  // The break itself: a tick of bright noise that rises with the chime.
  const float noiseHz = std::min(6500.0f * ratio, 0.4f * static_cast<float>(sr));
  voice::Noise(s, 0.0, NoiseShape{0.0004f, 0.006f, 0.35f, 0.7f, 0.0f}, 11,
               voice::Filtered(Mode::Band, noiseHz, 0.8f, sr));
  AddReverb(s, 0.18f, 0.5f, 0.5f, 6000.0f);
  return s;
}

Stereo LockBreak(int sr) {
  Stereo s(sr, 0.75);
  // The clank: inharmonic plate modes, the right side a hair sharper for width.
  const std::initializer_list<Partial> plate = {
      {1.0f, 0.9f, 0.14f},   {1.59f, 0.7f, 0.1f},   {2.14f, 0.55f, 0.075f}, {2.92f, 0.45f, 0.05f},
      {3.87f, 0.3f, 0.035f}, {5.13f, 0.2f, 0.022f}, {6.7f, 0.12f, 0.015f}};
  voice::Bell(s, 0.0, 410.0f, plate, 0.5f, Pan(-0.5f), 0.001f);
  voice::Bell(s, 0.0, 410.0f * 1.004f, plate, 0.5f, Pan(0.5f), 0.001f);
  voice::Noise(s, 0.0, NoiseShape{0.0005f, 0.01f, 0.5f, 0.5f, 0.0f}, 21,
               voice::Filtered(Mode::Band, 2400.0f, 1.1f, sr));
  voice::Thump(s, 0.0, voice::ThumpShape{170.0f, 100.0f, 0.03f, 0.001f, 0.03f, 0.0f}, 0.45f,
               Pan(0.0f));
  // The shimmer: little chimes scattered after the hit, from the same pentatonic as the jewels.
  constexpr int kChimes[] = {88, 93, 91, 95, 100, 98, 95, 103};
  dsp::Rng rng(22);
  for (int k = 0; k < 8; ++k) {
    const double t = 0.07 + 0.05 * k + rng.Range(-0.01f, 0.01f);
    voice::Bell(s, t, dsp::NoteHz(static_cast<float>(kChimes[k])),
                {{1.0f, 1.0f, 0.08f}, {2.76f, 0.25f, 0.025f}}, 0.22f * (1.0f - 0.07f * k),
                Pan(rng.Range(-0.7f, 0.7f)));
  }
  AddReverb(s, 0.22f, 0.8f, 0.9f, 7000.0f);
  return s;
}

Stereo IceBreak(int sr) {
  Stereo s(sr, 0.6);
  // The crack: a sharp wide hiss and a shorter, lower snap just behind it.
  voice::Noise(s, 0.0, NoiseShape{0.0006f, 0.014f, 0.9f, 0.8f, 0.0f}, 31, Hiss(2500.0f, sr));
  voice::Noise(s, 0.012, NoiseShape{0.0005f, 0.006f, 0.5f, 0.3f, 0.0f}, 32,
               voice::Filtered(Mode::Band, 1300.0f, 1.5f, sr));
  // The shatter: many tiny glass shards, crowded at the start and thinning out.
  dsp::Rng rng(33);
  for (int k = 0; k < 26; ++k) {
    const float t = 0.015f + 0.38f * std::pow(rng.Uniform(), 1.8f);
    const float hz = rng.Range(2800.0f, 8500.0f);
    const float tau = rng.Range(0.006f, 0.02f);
    voice::Bell(s, t, hz, {{1.0f, 1.0f, tau}, {1.73f, 0.4f, 0.6f * tau}},
                0.28f * (1.0f - t / 0.45f), Pan(rng.Range(-0.8f, 0.8f)), 0.0005f);
  }
  for (int k = 0; k < 12; ++k) {
    const float t = rng.Range(0.02f, 0.35f);
    voice::Noise(s, t, NoiseShape{0.0004f, 0.0015f, 0.14f, 0.0f, rng.Range(-0.7f, 0.7f)},
                 34 + static_cast<uint32_t>(k), voice::Filtered(Mode::Band, 7000.0f, 0.7f, sr));
  }
  // A faint glassy ring under it all.
  voice::Bell(s, 0.0, 2217.0f, {{1.0f, 1.0f, 0.11f}, {1.58f, 0.6f, 0.08f}}, 0.14f, Pan(-0.3f));
  voice::Bell(s, 0.004, 3520.0f, {{1.0f, 1.0f, 0.09f}}, 0.1f, Pan(0.35f));
  AddReverb(s, 0.2f, 0.6f, 0.7f, 9000.0f);
  return s;
}

Stereo Win(int sr) {
  Stereo s(sr, 2.2);
  // A rising C major arpeggio over two octaves...
  constexpr int kArpeggio[] = {72, 76, 79, 84, 88, 91};
  const voice::FmPatch bright{1.0f, 2.0f, 0.18f, 0.3f, {0.003f, 0.35f, 0.0f, 0.2f}};
  for (int k = 0; k < 6; ++k) {
    const double t = 0.085 * k;
    const float hz = dsp::NoteHz(static_cast<float>(kArpeggio[k]));
    const Pan pan(-0.6f + 0.24f * k);
    voice::FmTone(s, t, hz, 0.3f, bright, 0.32f, pan);
    voice::Bell(s, t, 2.0f * hz, {{1.0f, 1.0f, 0.12f}, {2.76f, 0.2f, 0.04f}}, 0.12f, pan);
  }
  // ...landing on a full chord with a soft brass swell, a bass note and a sparkle on top.
  const double land = 0.52;
  Stereo brass(sr, s.Frames());
  const std::array<float, 5> chordHz = {dsp::NoteHz(60), dsp::NoteHz(64), dsp::NoteHz(67),
                                        dsp::NoteHz(72), dsp::NoteHz(76)};
  voice::Pad(brass, land, chordHz, 0.95f, {0.03f, 0.5f, 0.55f, 0.6f}, 0.22f, 0.5f, 41);
  voice::LowPass(brass, 2600.0f);
  voice::MixInto(s, brass);
  const voice::FmPatch keys{1.0f, 2.5f, 0.2f, 0.2f, {0.003f, 0.6f, 0.0f, 0.3f}};
  for (int note : {72, 76, 79, 84})
    voice::FmTone(s, land, dsp::NoteHz(static_cast<float>(note)), 0.8f, keys, 0.2f,
                  Pan((note - 78) / 10.0f));
  voice::Bass(s, land, dsp::NoteHz(48.0f), 0.9f, {0.01f, 0.4f, 0.5f, 0.5f}, 0.35f);
  constexpr int kSparkle[] = {96, 100, 103};
  for (int k = 0; k < 3; ++k)
    voice::Bell(s, land + 0.08 * k, dsp::NoteHz(static_cast<float>(kSparkle[k])),
                {{1.0f, 1.0f, 0.15f}, {2.76f, 0.2f, 0.04f}}, 0.1f, Pan(0.5f - 0.5f * k));
  AddEcho(s, 0.18f, 0.17f, 0.3f, 4000.0f);
  AddReverb(s, 0.22f, 1.0f, 1.2f, 6000.0f);
  return s;
}

Stereo Lose(int sr) {
  Stereo s(sr, 1.6);
  // E D C B A in A minor, sung softly, the last note held with a little vibrato.
  constexpr int kPhrase[] = {76, 74, 72, 71, 69};
  for (int k = 0; k < 5; ++k) {
    const double t = 0.24 * k;
    const float gate = k < 4 ? 0.26f : 0.42f;
    voice::Flute(s, t, dsp::NoteHz(static_cast<float>(kPhrase[k])), gate,
                 {0.03f, 0.3f, 0.8f, k < 4 ? 0.12f : 0.14f}, k < 4 ? 0.0f : 0.004f, 0.5f,
                 Pan(0.1f));
  }
  Stereo pad(sr, s.Frames());
  const std::array<float, 3> chordHz = {dsp::NoteHz(57), dsp::NoteHz(60), dsp::NoteHz(64)};
  voice::Pad(pad, 0.0, chordHz, 1.05f, {0.25f, 1.0f, 0.7f, 0.4f}, 0.18f, 0.4f, 51);
  voice::LowPass(pad, 1200.0f);
  voice::MixInto(s, pad);
  voice::Bass(s, 0.96, dsp::NoteHz(45.0f), 0.2f, {0.03f, 0.3f, 0.6f, 0.2f}, 0.2f);
  AddReverb(s, 0.3f, 1.0f, 1.3f, 5000.0f);
  return s;
}

Stereo StarArrival(int sr) {
  Stereo s(sr, 1.2);
  // A rising glide in fifths that sweeps left to right...
  const float fsr = static_cast<float>(sr);
  dsp::Osc low, high, tremolo;
  const std::size_t sweepEnd = s.Frame(1.0);
  const float fall = dsp::DecayFactor(0.18f, sr);
  float tail = 1.0f;
  Pan pan(-0.6f);
  for (std::size_t i = 0; i < sweepEnd; ++i) {
    const float t = static_cast<float>(i) / fsr;
    const float hz = 660.0f * std::pow(4.0f, dsp::Smoothstep(t / 0.75f));
    if (i % 64 == 0) pan = Pan(-0.6f + 1.2f * t);
    if (t > 0.5f) tail *= fall;
    const float env =
        dsp::Smoothstep(t / 0.12f) * tail * (1.0f + 0.25f * tremolo.Sine(14.0f / fsr));
    const float v = 0.5f * low.Sine(hz / fsr) + 0.3f * high.Sine(1.5f * hz / fsr);
    s.Add(i, 0.5f * env * v, pan);
  }
  // ...with sparkles climbing the pentatonic over it.
  constexpr int kSparkles[] = {79, 81, 83, 86, 88, 91, 93, 95, 98, 100, 103, 105, 107, 110};
  constexpr int kCount = static_cast<int>(std::size(kSparkles));
  for (int k = 0; k < kCount; ++k)
    voice::Bell(s, 0.04 + 0.042 * k, dsp::NoteHz(static_cast<float>(kSparkles[k])),
                {{1.0f, 1.0f, 0.1f}, {2.76f, 0.22f, 0.035f}, {5.4f, 0.07f, 0.015f}}, 0.22f,
                Pan(-0.8f + 1.6f * k / (kCount - 1)));
  voice::Bell(s, 0.62, dsp::NoteHz(98.0f), {{1.0f, 1.0f, 0.2f}, {2.76f, 0.2f, 0.05f}}, 0.18f,
              Pan(-0.3f));
  voice::Bell(s, 0.66, dsp::NoteHz(103.0f), {{1.0f, 1.0f, 0.2f}, {2.76f, 0.2f, 0.05f}}, 0.15f,
              Pan(0.4f));
  AddEcho(s, 0.22f, 0.11f, 0.35f, 6000.0f);
  AddReverb(s, 0.3f, 1.0f, 1.3f, 8000.0f);
  return s;
}

// Noise through a resonant band whose centre rises fast, then sinks slowly; the top is
// rounded off so the rush stays soft.
struct WhooshBand {
  explicit WhooshBand(int rate) : sr(rate) { soft.SetCutoff(7000.0f, rate); }
  float operator()(float x, float t) {
    if (count++ % 32 == 0) {
      const float shape = t < 0.28f ? dsp::Smoothstep(t / 0.28f)
                                    : 1.0f - 0.6f * dsp::Smoothstep((t - 0.28f) / 0.5f);
      svf.Set(300.0f * std::pow(10.0f, 1.03f * shape), 1.4f, sr);
    }
    return soft.Process(svf.Process(x).band);
  }
  int sr;
  unsigned count = 0;
  dsp::Svf svf;
  dsp::SoftLowPass soft;
};

Stereo Fire(int sr) {
  Stereo s(sr, 0.85);
  Stereo whoosh(sr, 0.85);
  voice::Noise(whoosh, 0.0, NoiseShape{0.0f, 100.0f, 1.0f, 1.0f, 0.0f}, 71, WhooshBand(sr));
  voice::Noise(whoosh, 0.0, NoiseShape{0.0f, 100.0f, 0.6f, 0.5f, 0.0f}, 72,
               voice::Filtered(Mode::Low, 260.0f, 0.7f, sr));
  // Swell in, die away, and travel left to right while doing it.
  const float fsr = static_cast<float>(sr);
  Pan pan(-0.5f);
  for (std::size_t i = 0; i < s.Frames(); ++i) {
    const float t = static_cast<float>(i) / fsr;
    if (i % 64 == 0) pan = Pan(-0.5f + t / 0.85f);
    const float env =
        dsp::Smoothstep(t / 0.2f) * (t < 0.25f ? 1.0f : std::exp(-(t - 0.25f) / 0.2f));
    s.l[i] += env * whoosh.l[i] * pan.l * 1.41f;
    s.r[i] += env * whoosh.r[i] * pan.r * 1.41f;
  }
  // A few crackles of the flame.
  dsp::Rng rng(73);
  for (int k = 0; k < 9; ++k)
    voice::Noise(s, rng.Range(0.08f, 0.6f),
                 NoiseShape{0.0002f, 0.0015f, 0.18f, 0.0f, rng.Range(-0.6f, 0.6f)},
                 74 + static_cast<uint32_t>(k), Hiss(3000.0f, sr));
  AddReverb(s, 0.12f, 0.7f, 0.6f, 5000.0f);
  return s;
}

// Hiss switched on and off at random every millisecond and a half: an electric crackle.
struct Crackle {
  explicit Crackle(int rate) : hiss(3500.0f, rate), hold(static_cast<unsigned>(rate * 0.0015f)) {}
  float operator()(float x, float t) {
    if (count++ % hold == 0) {
      const float g = gate.Uniform();
      level = g * g;
    }
    return level * hiss(x, t);
  }
  Hiss hiss;
  unsigned hold, count = 0;
  float level = 0.0f;
  dsp::Rng gate{81};
};

Stereo Gun(int sr) {
  Stereo s(sr, 0.45);
  // A falling "pew": a band-limited square and a sine below it, both diving in pitch.
  const float fsr = static_cast<float>(sr);
  dsp::Osc square, sub;
  dsp::Svf tone;
  tone.Set(5000.0f, 0.7f, sr);
  const float kMain = dsp::DecayFactor(0.055f, sr), kSub = dsp::DecayFactor(0.07f, sr);
  const float ampMain = dsp::DecayFactor(0.085f, sr), ampSub = dsp::DecayFactor(0.11f, sr);
  const float attack = 0.0015f * fsr;
  float sweepMain = 1.0f, sweepSub = 1.0f, aMain = 1.0f, aSub = 1.0f;
  const Pan centre(0.0f);
  for (std::size_t i = 0; i < s.Frames(); ++i) {
    const float hzMain = std::min(180.0f + 2300.0f * sweepMain, 0.45f * fsr);
    const float hzSub = 90.0f + 1000.0f * sweepSub;
    const float v = 0.45f * aMain * tone.Process(square.Square(hzMain / fsr)).low +
                    0.55f * aSub * sub.Sine(hzSub / fsr);
    s.Add(i, dsp::Smoothstep(static_cast<float>(i) / attack) * v, centre);
    sweepMain *= kMain;
    sweepSub *= kSub;
    aMain *= ampMain;
    aSub *= ampSub;
  }
  voice::Noise(s, 0.0, NoiseShape{0.001f, 0.04f, 0.25f, 0.6f, 0.0f}, 82, Crackle(sr));
  AddEcho(s, 0.28f, 0.085f, 0.32f, 5000.0f);
  return s;
}

// Noise whose low-pass closes from a bright punch down to a dull thud.
struct ClosingLowPass {
  explicit ClosingLowPass(int rate) : sr(rate) {}
  float operator()(float x, float t) {
    if (count++ % 32 == 0) lp.SetCutoff(150.0f + 2000.0f * std::exp(-t / 0.06f), sr);
    return lp.Low(x);
  }
  int sr;
  unsigned count = 0;
  dsp::OnePole lp;
};

// Low noise whose level wanders slowly: the rolling part of the rumble.
struct Rumble {
  explicit Rumble(int sr) : low(Mode::Low, 110.0f, 0.8f, sr), hold(sr / 40) {
    smooth.SetCutoff(12.0f, sr);
  }
  float operator()(float x, float t) {
    if (count++ % hold == 0) target = 0.6f + 0.4f * wander.Uniform();
    return smooth.Low(target) * low(x, t);
  }
  voice::Filtered low;
  int hold;
  int count = 0;
  float target = 0.8f;
  dsp::OnePole smooth;
  dsp::Rng wander{93};
};

Stereo Bomb(int sr) {
  Stereo s(sr, 1.6);
  // A deep, rounded boom, a short muffled punch, then a rumble rolling away.
  voice::Thump(s, 0.0, voice::ThumpShape{139.0f, 44.0f, 0.07f, 0.004f, 0.32f, 1.6f}, 1.0f,
               Pan(0.0f));
  voice::Noise(s, 0.0, NoiseShape{0.002f, 0.09f, 0.7f, 0.6f, 0.0f}, 91, ClosingLowPass(sr));
  voice::Noise(s, 0.0, NoiseShape{0.06f, 0.5f, 1.8f, 1.0f, 0.0f}, 92, Rumble(sr));
  AddReverb(s, 0.15f, 1.2f, 1.2f, 1500.0f);
  return s;
}

// ---- The table --------------------------------------------------------------------------------

struct Entry {
  const char* name;
  Stereo (*render)(int sampleRate);
  float peakDb;
  bool music;
};

Stereo PlainJewelBreak(int sr) { return JewelBreak(0, sr); }

constexpr float kEffectPeakDb = -3.0f;
constexpr float kMusicPeakDb = -10.0f;

constexpr Entry kEntries[] = {
    {"click", Click, -6.0f, false},
    {"jewel_break", PlainJewelBreak, kEffectPeakDb, false},
    {"lock_break", LockBreak, kEffectPeakDb, false},
    {"ice_break", IceBreak, kEffectPeakDb, false},
    {"win", Win, kEffectPeakDb, false},
    {"lose", Lose, kEffectPeakDb, false},
    {"star_arrival", StarArrival, kEffectPeakDb, false},
    {"fire", Fire, kEffectPeakDb, false},
    {"gun", Gun, kEffectPeakDb, false},
    {"bomb", Bomb, kEffectPeakDb, false},
    {"music_menu", music::RenderMenu, kMusicPeakDb, true},
    {"music_play", music::RenderPlay, kMusicPeakDb, true},
};

const Entry* Find(std::string_view name) {
  for (const Entry& e : kEntries)
    if (name == e.name) return &e;
  return nullptr;
}

bool RateSupported(int sampleRate) {
  return sampleRate >= Synth::kMinSampleRate && sampleRate <= Synth::kMaxSampleRate;
}

AudioClip Empty(std::string name, int sampleRate) {
  AudioClip clip;
  clip.name = std::move(name);
  clip.sampleRate = sampleRate;
  return clip;
}

}  // namespace

namespace {
std::atomic<bool> g_renderSamples{true};
}  // namespace

void Synth::SetRenderSamples(bool on) { g_renderSamples = on; }
bool Synth::RenderSamples() { return g_renderSamples; }

AudioClip Synth::Render(std::string_view name, int sampleRate) {
  const Entry* entry = Find(name);
  if (!entry || !RateSupported(sampleRate) || !g_renderSamples) return Empty(std::string(name), sampleRate);
  Stereo mix = entry->render(sampleRate);
  return ToClip(entry->name, mix, entry->peakDb, entry->music);
}

AudioClip Synth::RenderJewelBreak(int comboStep, int sampleRate) {
  const int step = std::clamp(comboStep, 0, kMaxComboStep);
  std::string name = step == 0 ? "jewel_break" : "jewel_break_" + std::to_string(step);
  if (!RateSupported(sampleRate) || !g_renderSamples) return Empty(std::move(name), sampleRate);
  Stereo mix = JewelBreak(step, sampleRate);
  return ToClip(std::move(name), mix, kEffectPeakDb, false);
}

std::vector<std::string> Synth::SoundNames() {
  std::vector<std::string> names;
  for (const Entry& e : kEntries)
    if (!e.music) names.emplace_back(e.name);
  return names;
}

std::vector<std::string> Synth::MusicNames() {
  std::vector<std::string> names;
  for (const Entry& e : kEntries)
    if (e.music) names.emplace_back(e.name);
  return names;
}

bool Synth::IsMusic(std::string_view name) {
  const Entry* entry = Find(name);
  return entry && entry->music;
}

#include "platform/audio/SynthMusic.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/audio/Voices.h"

namespace music {
namespace {

using dsp::Pan;
using dsp::Stereo;

struct Chord {
  float beat, beats;
  int bass;
  std::array<int, 4> notes;
};

struct Note {
  float beat, beats;
  int midi;
};

// How much of a bus reaches each shared effect.
struct Sends {
  float chorus = 0.0f, echo = 0.0f, reverb = 0.0f;
};

struct MixSettings {
  Sends pads, lead, rhythm;
  float padCutoff = 1500.0f;
  float echoBeats = 0.75f, echoFeedback = 0.35f;
  float reverbSize = 1.1f, reverbDecay = 2.2f;
};

// The longest tail a note can leave past the loop's end before it is wrapped to the start.
constexpr double kTailSeconds = 2.5;
// How much of the loop's end is fed through the effects first, so their state at the start
// is the one the end leaves behind.
constexpr double kWarmSeconds = 3.0;

// The pads hold nothing above a few kHz and the reverb is damped at 5 kHz, so at even sample
// rates both run at half the rate and are stretched back when mixed: half the work for the
// busiest parts. The faint images the stretch leaves sit above 14 kHz only from 32 kHz up.
int PadRateDivisor(int sr) { return sr % 2 == 0 && sr >= 32000 ? 2 : 1; }

// A loop being written: three buses exactly `bars` long plus room for tails.
class Loop {
 public:
  Loop(int sr, float bpm, int bars)
      : beatSeconds_(60.0 / bpm),
        divisor_(PadRateDivisor(sr)),
        frames_(LoopFrames(sr, bars, beatSeconds_, divisor_)),
        pads(sr / divisor_, (frames_ + static_cast<std::size_t>(kTailSeconds * sr)) / divisor_),
        lead(sr, frames_ + static_cast<std::size_t>(kTailSeconds * sr)),
        rhythm(sr, lead.Frames()) {}

  double At(double beat) const { return beat * beatSeconds_; }
  float Seconds(double beats) const { return static_cast<float>(beats * beatSeconds_); }
  uint32_t NextSeed() { return seed_++; }

  Stereo Mix(const MixSettings& settings);

 private:
  // A whole number of pad frames, so the half-rate bus loops exactly too.
  static std::size_t LoopFrames(int sr, int bars, double beatSeconds, int divisor) {
    const double frames = bars * 4 * beatSeconds * sr / divisor;
    return static_cast<std::size_t>(std::llround(frames)) * static_cast<std::size_t>(divisor);
  }
  static void Wrap(Stereo& bus, std::size_t loopFrames);

  double beatSeconds_;
  int divisor_;
  std::size_t frames_;
  uint32_t seed_ = 1000;

 public:
  Stereo pads, lead, rhythm;
};

void Loop::Wrap(Stereo& bus, std::size_t loopFrames) {
  for (std::size_t i = loopFrames; i < bus.Frames(); ++i) {
    bus.l[(i - loopFrames) % loopFrames] += bus.l[i];
    bus.r[(i - loopFrames) % loopFrames] += bus.r[i];
  }
  bus.l.resize(loopFrames);
  bus.r.resize(loopFrames);
}

Stereo Loop::Mix(const MixSettings& m) {
  const auto d = static_cast<std::size_t>(divisor_);
  const std::size_t n = frames_;
  Wrap(pads, n / d);
  Wrap(lead, n);
  Wrap(rhythm, n);
  const int sr = lead.sampleRate, slowRate = pads.sampleRate;
  const std::size_t warm = std::min(n, static_cast<std::size_t>(kWarmSeconds * sr)) / d * d;
  // The pads and the reverb (dark by design) run at the pads' rate; the lead, its echo and
  // the rhythm at the full rate.
  dsp::Chorus chorus(slowRate, 11.0f, 2.5f);
  dsp::Echo echo(sr, Seconds(m.echoBeats), m.echoFeedback, 3500.0f);
  dsp::Reverb reverb(slowRate, m.reverbSize, m.reverbDecay, 5000.0f);
  // A whole number of chorus sweeps per loop (about one every three seconds).
  const double sweeps = std::max(1.0, std::round(static_cast<double>(n) / sr * 0.3));
  chorus.SetSweep(sweeps * static_cast<double>(d) / static_cast<double>(n),
                  sweeps * static_cast<double>(n - warm) / static_cast<double>(n));
  // The pads are filtered here as one bus, inside the wrapped pass so the filter has no seam.
  dsp::SoftLowPass padToneL, padToneR;
  padToneL.SetCutoff(m.padCutoff, slowRate);
  padToneR.SetCutoff(m.padCutoff, slowRate);
  Stereo out(sr, n);

  constexpr std::size_t kBlock = 256;  // full-rate frames; a multiple of every divisor
  float padL[kBlock], padR[kBlock], chorusL[kBlock], chorusR[kBlock], sendL[kBlock], sendR[kBlock],
      leadL[kBlock], leadR[kBlock], wetL[kBlock], wetR[kBlock];
  // The last slow frame of the previous block, for stretching back to the full rate.
  float lastPadL = 0.0f, lastPadR = 0.0f, lastWetL = 0.0f, lastWetR = 0.0f;
  // Frames [first, last) of the loop, in blocks; `keep` says whether the result is wanted.
  const auto run = [&](std::size_t first, std::size_t last, bool keep) {
    for (std::size_t i = first; i < last; i += kBlock) {
      const std::size_t count = std::min(kBlock, last - i), slow = i / d, slowCount = count / d;
      for (std::size_t k = 0; k < slowCount; ++k) {
        padL[k] = padToneL.Process(pads.l[slow + k]);
        padR[k] = padToneR.Process(pads.r[slow + k]);
      }
      chorus.Process(padL, padR, chorusL, chorusR, slowCount);
      for (std::size_t k = 0; k < slowCount; ++k) {
        padL[k] += m.pads.chorus * chorusL[k];
        padR[k] += m.pads.chorus * chorusR[k];
      }
      for (std::size_t k = 0; k < count; ++k) {
        sendL[k] = m.lead.echo * lead.l[i + k];
        sendR[k] = m.lead.echo * lead.r[i + k];
      }
      echo.Process(sendL, sendR, leadL, leadR, count);
      for (std::size_t k = 0; k < count; ++k) {
        leadL[k] += lead.l[i + k];
        leadR[k] += lead.r[i + k];
      }
      // The reverb's feed, averaged down to its rate.
      for (std::size_t k = 0; k < slowCount; ++k) {
        float l = 0.0f, r = 0.0f;
        for (std::size_t q = k * d; q < (k + 1) * d; ++q) {
          l += m.lead.reverb * leadL[q] + m.rhythm.reverb * rhythm.l[i + q];
          r += m.lead.reverb * leadR[q] + m.rhythm.reverb * rhythm.r[i + q];
        }
        sendL[k] = m.pads.reverb * padL[k] + l / static_cast<float>(d);
        sendR[k] = m.pads.reverb * padR[k] + r / static_cast<float>(d);
      }
      reverb.Process(sendL, sendR, wetL, wetR, slowCount);
      if (keep) {
        for (std::size_t k = 0; k < slowCount; ++k) {
          const float slowL = padL[k] + wetL[k], slowR = padR[k] + wetR[k];
          if (d == 1) {
            out.l[i + k] = slowL + leadL[k] + rhythm.l[i + k];
            out.r[i + k] = slowR + leadR[k] + rhythm.r[i + k];
            continue;
          }
          // Halfway between the previous slow frame and this one, then this one: a steady
          // one-frame lag, the same on every pass and so the same across the seam.
          const float prevL = k > 0 ? padL[k - 1] + wetL[k - 1] : lastPadL + lastWetL;
          const float prevR = k > 0 ? padR[k - 1] + wetR[k - 1] : lastPadR + lastWetR;
          const std::size_t f = 2 * k;
          out.l[i + f] = 0.5f * (prevL + slowL) + leadL[f] + rhythm.l[i + f];
          out.r[i + f] = 0.5f * (prevR + slowR) + leadR[f] + rhythm.r[i + f];
          out.l[i + f + 1] = slowL + leadL[f + 1] + rhythm.l[i + f + 1];
          out.r[i + f + 1] = slowR + leadR[f + 1] + rhythm.r[i + f + 1];
        }
      }
      lastPadL = padL[slowCount - 1];
      lastPadR = padR[slowCount - 1];
      lastWetL = wetL[slowCount - 1];
      lastWetR = wetR[slowCount - 1];
    }
  };
  // The loop's end first, to leave the effects in the state the start will find them in.
  run(n - warm, n, false);
  run(0, n, true);
  return out;
}

float Hz(int midi) { return dsp::NoteHz(static_cast<float>(midi)); }

std::array<float, 4> ChordHz(const Chord& c) {
  return {Hz(c.notes[0]), Hz(c.notes[1]), Hz(c.notes[2]), Hz(c.notes[3])};
}

// ---- Menu: calm ---------------------------------------------------------------------------------

constexpr Chord kMenuChords[] = {
    {0, 4, 36, {52, 55, 59, 62}},   // Cmaj9
    {4, 4, 36, {54, 57, 62, 64}},   // D over C: the lydian colour
    {8, 4, 33, {52, 55, 59, 60}},   // Am9
    {12, 4, 40, {52, 55, 59, 62}},  // Em7
    {16, 4, 41, {53, 57, 59, 64}},  // Fmaj7#11
    {20, 4, 40, {52, 55, 59, 64}},  // C over E
    {24, 4, 38, {53, 57, 60, 64}},  // Dm9
    {28, 2, 43, {55, 60, 62, 67}},  // Gsus4
    {30, 2, 43, {55, 59, 62, 67}},  // G, leading home
};

// One bar a line: beat, length in beats, note.
// clang-format off
constexpr Note kMenuMelody[] = {
    {0, 1, 76}, {1, 0.5f, 79}, {1.5f, 1, 83}, {2.5f, 0.5f, 81}, {3, 0.5f, 79}, {3.5f, 0.5f, 76},
    {4, 1.5f, 78}, {5.5f, 0.5f, 76}, {6, 1, 74}, {7, 1, 69},
    {8, 1, 72}, {9, 0.5f, 76}, {9.5f, 1, 79}, {10.5f, 0.5f, 83}, {11, 1, 81},
    {12, 1.5f, 79}, {13.5f, 0.5f, 74}, {14, 2, 71},
    {16, 0.5f, 69}, {16.5f, 0.5f, 72}, {17, 0.5f, 76}, {17.5f, 0.5f, 79}, {18, 1, 83}, {19, 1, 81},
    {20, 1, 79}, {21, 0.5f, 76}, {21.5f, 1, 72}, {22.5f, 0.5f, 74}, {23, 1, 76},
    {24, 1, 77}, {25, 0.5f, 76}, {25.5f, 0.5f, 74}, {26, 0.5f, 72}, {26.5f, 0.5f, 69}, {27, 1, 72},
    {28, 2, 74}, {30, 1, 71}, {31, 1, 67},
};
// clang-format on

}  // namespace

Stereo RenderMenu(int sr) {
  Loop loop(sr, 88.0f, 8);
  const dsp::Adsr padShape{0.9f, 1.5f, 0.75f, 1.4f};
  const dsp::Adsr bassShape{0.02f, 0.6f, 0.6f, 0.3f};
  for (const Chord& c : kMenuChords) {
    voice::Pad(loop.pads, loop.At(c.beat), ChordHz(c), loop.Seconds(c.beats) + 0.15f, padShape,
               0.16f, 0.45f, loop.NextSeed());
    voice::Bass(loop.rhythm, loop.At(c.beat), Hz(c.bass), loop.Seconds(std::min(c.beats, 2.75f)),
                bassShape, 0.35f);
    if (c.beats >= 4)
      voice::Bass(loop.rhythm, loop.At(c.beat + 3), Hz(c.bass + 7), loop.Seconds(0.8), bassShape,
                  0.22f);
  }
  // The melody: a plucked string doubled softly by a mellow key for body.
  const voice::FmPatch mellow{1.0f, 1.0f, 0.3f, 0.1f, {0.005f, 0.9f, 0.0f, 0.3f}};
  bool left = true;
  for (const Note& note : kMenuMelody) {
    const double t = loop.At(note.beat);
    const float gate = loop.Seconds(note.beats);
    const float side = left ? -0.15f : 0.15f;
    voice::Pluck(loop.lead, t, Hz(note.midi), gate, 1.6f, 0.45f, 0.45f, Pan(side), loop.NextSeed());
    voice::FmTone(loop.lead, t, Hz(note.midi), gate, mellow, 0.12f, Pan(-side));
    left = !left;
  }
  MixSettings mix;
  mix.pads = {0.6f, 0.0f, 0.35f};
  mix.lead = {0.0f, 0.28f, 0.22f};
  mix.rhythm = {0.0f, 0.0f, 0.07f};
  return loop.Mix(mix);
}

namespace {

// ---- Play: lighter and rhythmic -----------------------------------------------------------------

constexpr Chord kPlayChords[] = {
    {0, 4, 43, {55, 59, 62, 67}},   // G
    {4, 4, 40, {55, 59, 62, 64}},   // Em7
    {8, 4, 36, {55, 59, 60, 64}},   // Cmaj7
    {12, 4, 38, {54, 57, 62, 66}},  // D
    {16, 4, 43, {55, 59, 62, 67}},  // G
    {20, 4, 40, {55, 59, 62, 64}},  // Em7
    {24, 4, 45, {55, 60, 64, 69}},  // Am7
    {28, 2, 38, {55, 57, 62, 67}},  // Dsus4
    {30, 2, 38, {54, 57, 62, 66}},  // D
};

// clang-format off
constexpr Note kPlayMelody[] = {
    {0, 0.5f, 74}, {0.5f, 0.5f, 79}, {1, 1, 83}, {2.5f, 0.5f, 81}, {3, 1, 79},
    {4.5f, 0.5f, 76}, {5, 0.5f, 79}, {5.5f, 0.5f, 76}, {6, 2, 74},
    {8, 0.5f, 72}, {8.5f, 0.5f, 76}, {9, 1, 79}, {10.5f, 0.5f, 83}, {11, 1, 81},
    {12, 1, 78}, {13, 0.5f, 76}, {13.5f, 0.5f, 74}, {14, 2, 81},
    {16, 0.5f, 74}, {16.5f, 0.5f, 79}, {17, 1, 83}, {18.5f, 0.5f, 81}, {19, 1, 79},
    {20.5f, 0.5f, 76}, {21, 0.5f, 79}, {21.5f, 0.5f, 83}, {22, 2, 86},
    {24, 1, 84}, {25, 0.5f, 83}, {25.5f, 0.5f, 81}, {26, 1, 79}, {27, 1, 76},
    {28, 1.5f, 74}, {29.5f, 0.5f, 76}, {30, 1, 78}, {31, 1, 74},
};
// clang-format on

// Bass figure per chord: beat offset, length in beats, interval above the root.
constexpr Note kPlayBass[] = {{0, 0.75f, 0}, {1.5f, 0.4f, 0}, {2, 0.75f, 7}, {3.5f, 0.4f, 12}};

// The order chord tones are picked for the eighth-note arpeggio.
constexpr int kArpeggio[] = {0, 1, 2, 3, 2, 1, 2, 3};

const Chord& ChordAt(float beat) {
  const Chord* current = &kPlayChords[0];
  for (const Chord& c : kPlayChords)
    if (c.beat <= beat) current = &c;
  return *current;
}

void Kick(Loop& loop, double beat) {
  voice::Thump(loop.rhythm, loop.At(beat),
               voice::ThumpShape{110.0f, 48.0f, 0.03f, 0.002f, 0.13f, 0.8f}, 0.55f, Pan(0.0f));
}

void Hat(Loop& loop, double beat, float gain, float pan) {
  const int sr = loop.rhythm.sampleRate;
  voice::Noise(loop.rhythm, loop.At(beat), voice::NoiseShape{0.0005f, 0.018f, gain, 0.3f, pan},
               loop.NextSeed(), voice::Hiss(7000.0f, sr));
}

void Shaker(Loop& loop, double beat, float gain) {
  const int sr = loop.rhythm.sampleRate;
  voice::Noise(loop.rhythm, loop.At(beat), voice::NoiseShape{0.001f, 0.009f, gain, 0.5f, -0.25f},
               loop.NextSeed(), voice::Filtered(voice::Filtered::Mode::Band, 6000.0f, 0.9f, sr));
}

// A soft hand clap: three quick slaps and a short room after them.
void Clap(Loop& loop, double beat) {
  const int sr = loop.rhythm.sampleRate;
  const double t = loop.At(beat);
  for (int k = 0; k < 3; ++k)
    voice::Noise(loop.rhythm, t + 0.009 * k, voice::NoiseShape{0.0005f, 0.006f, 0.12f, 0.4f, 0.1f},
                 loop.NextSeed(), voice::Filtered(voice::Filtered::Mode::Band, 1500.0f, 1.2f, sr));
  voice::Noise(loop.rhythm, t + 0.027, voice::NoiseShape{0.001f, 0.05f, 0.16f, 0.6f, 0.1f},
               loop.NextSeed(), voice::Filtered(voice::Filtered::Mode::Band, 1500.0f, 1.2f, sr));
}

}  // namespace

Stereo RenderPlay(int sr) {
  Loop loop(sr, 112.0f, 8);
  const dsp::Adsr padShape{0.25f, 0.8f, 0.6f, 0.6f};
  const dsp::Adsr bassShape{0.008f, 0.25f, 0.45f, 0.08f};
  for (const Chord& c : kPlayChords) {
    voice::Pad(loop.pads, loop.At(c.beat), ChordHz(c), loop.Seconds(c.beats), padShape, 0.09f,
               0.45f, loop.NextSeed());
    for (const Note& b : kPlayBass)
      if (b.beat < c.beats)
        voice::Bass(loop.rhythm, loop.At(c.beat + b.beat), Hz(c.bass + b.midi),
                    loop.Seconds(b.beats), bassShape, 0.4f);
  }
  for (int eighth = 0; eighth < 64; ++eighth) {
    const float beat = 0.5f * static_cast<float>(eighth);
    const Chord& c = ChordAt(beat);
    const int midi = c.notes[static_cast<std::size_t>(kArpeggio[eighth % 8])] + 12;
    const bool onBeat = eighth % 2 == 0;
    voice::Pluck(loop.lead, loop.At(beat), Hz(midi), loop.Seconds(0.45), 0.5f, 0.6f,
                 onBeat ? 0.2f : 0.15f, Pan(onBeat ? -0.35f : 0.35f), loop.NextSeed());
  }
  const voice::FmPatch bell{1.0f, 1.6f, 0.2f, 0.2f, {0.004f, 0.5f, 0.15f, 0.18f}};
  for (const Note& note : kPlayMelody)
    voice::FmTone(loop.lead, loop.At(note.beat), Hz(note.midi), loop.Seconds(note.beats), bell,
                  0.3f, Pan(0.05f));
  for (int bar = 0; bar < 8; ++bar) {
    const double b = 4.0 * bar;
    Kick(loop, b);
    Kick(loop, b + 2);
    if (bar % 4 == 3) Kick(loop, b + 3.5);
    Clap(loop, b + 1);
    Clap(loop, b + 3);
    for (int k = 0; k < 4; ++k) {
      Hat(loop, b + k + 0.5, 0.12f, 0.25f);
      Shaker(loop, b + k + 0.25, 0.05f);
      Shaker(loop, b + k + 0.75, 0.04f);
    }
  }
  MixSettings mix;
  mix.pads = {0.5f, 0.0f, 0.3f};
  mix.lead = {0.0f, 0.25f, 0.18f};
  mix.rhythm = {0.0f, 0.0f, 0.06f};
  mix.padCutoff = 1800.0f;
  mix.reverbSize = 0.9f;
  mix.reverbDecay = 1.6f;
  return loop.Mix(mix);
}

}  // namespace music

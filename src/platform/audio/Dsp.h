#pragma once
// Building blocks of the synthesiser: a seeded noise source, oscillators, envelopes, filters and
// small stereo effects. Signals are floats around [-1, 1]. Oscillators advance by a phase step in
// turns per sample (1 turn = one cycle), so sweeps just change the step from sample to sample.
// The per-sample methods live here so the compiler can inline them into the voice loops.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace dsp {

inline constexpr float kPi = 3.14159265358979f;

/// Frequency of a MIDI note number (69 = A 440 Hz).
inline float NoteHz(float midi) { return 440.0f * std::exp2((midi - 69.0f) / 12.0f); }

/// Per-sample factor of an exponential decay with time constant tau seconds.
inline float DecayFactor(float tauSeconds, int sampleRate) {
  return std::exp(-1.0f / (tauSeconds * static_cast<float>(sampleRate)));
}

/// Smooth 0..1 ramp (zero slope at both ends), used for fades and attacks.
inline float Smoothstep(float t) {
  t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
  return t * t * (3.0f - 2.0f * t);
}

/// Xorshift generator: our own so that noise is identical on every machine and run.
class Rng {
 public:
  explicit Rng(uint32_t seed) : state_(seed * 2654435761u + 0x6D2B79F5u) {
    if (state_ == 0) state_ = 1;
  }
  uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  /// Uniform in [0, 1).
  float Uniform() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }
  /// Uniform in [-1, 1): white noise.
  float Bipolar() { return Uniform() * 2.0f - 1.0f; }
  float Range(float lo, float hi) { return lo + (hi - lo) * Uniform(); }

 private:
  uint32_t state_;
};

/// Constant-power pan gains; position -1 is left, 0 centre, +1 right.
struct Pan {
  explicit Pan(float position = 0.0f);
  float l, r;
};

/// Two float channels that voices are mixed into.
struct Stereo {
  Stereo(int sampleRate, double seconds);
  Stereo(int sampleRate, std::size_t frames);
  std::size_t Frames() const { return l.size(); }
  /// Frame index of a time, rounded; may lie past the end.
  std::size_t Frame(double seconds) const;
  void Add(std::size_t i, float v, Pan pan) {
    l[i] += v * pan.l;
    r[i] += v * pan.r;
  }

  int sampleRate;
  std::vector<float> l, r;
};

inline constexpr int kSineSize = 4096;

/// One sine cycle in kSineSize steps plus a guard entry for interpolation.
inline const float* SineTable() {
  struct Table {
    float v[kSineSize + 1];
    Table() {
      for (int i = 0; i <= kSineSize; ++i)
        v[i] = static_cast<float>(std::sin(2.0 * 3.14159265358979323846 * i / kSineSize));
    }
  };
  static const Table table;
  return table.v;
}

/// Sine of a phase in turns (any sign), by table with linear interpolation (error < 1e-6).
inline float SineTurns(const float* table, float turns) {
  const float x = turns * static_cast<float>(kSineSize);
  int i = static_cast<int>(x);
  if (x < static_cast<float>(i)) --i;
  const float f = x - static_cast<float>(i);
  i &= kSineSize - 1;
  return table[i] + f * (table[i + 1] - table[i]);
}

/// Smooths the step of a naive saw or square at its jump (polynomial band-limited step).
inline float PolyBlep(float t, float dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0f;
  }
  if (t > 1.0f - dt) {
    t = (t - 1.0f) / dt;
    return t * t + t + t + 1.0f;
  }
  return 0.0f;
}

/// A phase accumulator with the four basic waves. `step` is the frequency in turns per sample.
class Osc {
 public:
  explicit Osc(float phase = 0.0f) : phase_(phase), table_(SineTable()) {}
  float Sine(float step) {
    const float v = SineTurns(table_, phase_);
    Advance(step);
    return v;
  }
  // The triangle's harmonics fall at 12 dB per octave, so its aliasing stays faint unsmoothed.
  float Triangle(float step) {
    const float v = 1.0f - 4.0f * std::fabs(phase_ - 0.5f);
    Advance(step);
    return v;
  }
  float Saw(float step) {
    const float v = 2.0f * phase_ - 1.0f - PolyBlep(phase_, step);
    Advance(step);
    return v;
  }
  float Square(float step) {
    float half = phase_ + 0.5f;
    if (half >= 1.0f) half -= 1.0f;
    const float v = (phase_ < 0.5f ? 1.0f : -1.0f) + PolyBlep(phase_, step) - PolyBlep(half, step);
    Advance(step);
    return v;
  }
  float Phase() const { return phase_; }

 private:
  void Advance(float step) {
    phase_ += step;
    if (phase_ >= 1.0f) phase_ -= 1.0f;
  }
  float phase_;
  const float* table_;
};

/// Attack and release in seconds, decay as a time constant in seconds, sustain as a level.
struct Adsr {
  float attack = 0.005f;
  float decay = 0.2f;
  float sustain = 0.7f;
  float release = 0.2f;
};

/// ADSR envelope for a note held `gateSeconds`: smooth attack, exponential decay toward the
/// sustain level, and a release that lands exactly on zero at its end, so notes never click.
class Envelope {
 public:
  Envelope(const Adsr& adsr, float gateSeconds, int sampleRate);
  /// Frames from the start until the release has reached zero.
  std::size_t Length() const { return gate_ + release_; }
  float Next() {
    float level = 0.0f;
    if (n_ < gate_) {
      if (n_ < attack_) {
        level = Smoothstep(static_cast<float>(n_ + 1) / static_cast<float>(attack_));
      } else {
        excess_ *= decayFactor_;
        level = sustain_ + excess_;
      }
      held_ = level;
    } else if (n_ < gate_ + release_) {
      tail_ *= releaseFactor_;
      level = held_ * (tail_ - tailEnd_) / (1.0f - tailEnd_);
    }
    ++n_;
    return level;
  }

 private:
  std::size_t n_ = 0, attack_, gate_, release_;
  float sustain_, excess_, decayFactor_, releaseFactor_;
  float held_ = 0.0f, tail_ = 1.0f, tailEnd_;
};

/// One-pole low-pass; High() is the input minus the low part.
class OnePole {
 public:
  void SetCutoff(float hz, int sampleRate);
  // Written as a*x + b*y so that only one multiply-add sits on the feedback path.
  float Low(float x) {
    y_ = a_ * x + b_ * y_;
    return y_;
  }
  float High(float x) { return x - Low(x); }

 private:
  float a_ = 1.0f, b_ = 0.0f, y_ = 0.0f;
};

/// Two one-poles in a row: a soft 12 dB per octave low-pass without resonance, cheaper than
/// the state-variable filter when nothing moves.
class SoftLowPass {
 public:
  void SetCutoff(float hz, int sampleRate) {
    a_.SetCutoff(hz, sampleRate);
    b_.SetCutoff(hz, sampleRate);
  }
  float Process(float x) { return b_.Low(a_.Low(x)); }

 private:
  OnePole a_, b_;
};

/// Two-pole state-variable filter (trapezoidal form): stays stable under fast cutoff sweeps.
class Svf {
 public:
  struct Out {
    float low, band, high;
  };
  /// Cutoff is kept inside 10 Hz .. 0.45 × sample rate; q of 0.707 is the flattest.
  void Set(float hz, float q, int sampleRate);
  Out Process(float x) {
    const float v3 = x - ic2_;
    const float v1 = a1_ * ic1_ + a2_ * v3;
    const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0f * v1 - ic1_;
    ic2_ = 2.0f * v2 - ic2_;
    return {v2, v1, x - k_ * v1 - v2};
  }

 private:
  float a1_ = 0.0f, a2_ = 0.0f, a3_ = 0.0f, k_ = 1.0f, ic1_ = 0.0f, ic2_ = 0.0f;
};

/// Removes the constant part of a signal (a gentle high-pass near `hz`).
class DcBlocker {
 public:
  DcBlocker(float hz, int sampleRate);
  float Process(float x) {
    const float y = x - x1_ + r_ * y1_;
    x1_ = x;
    y1_ = y;
    return y;
  }

 private:
  float r_, x1_ = 0.0f, y1_ = 0.0f;
};

/// Ring buffer of past samples. Read(d) gives the sample pushed d pushes ago (d >= 1).
class DelayLine {
 public:
  explicit DelayLine(std::size_t maxDelay);
  void Push(float x) {
    buf_[pos_] = x;
    pos_ = (pos_ + 1) & mask_;
  }
  float Read(std::size_t d) const { return buf_[(pos_ - d) & mask_]; }
  /// Fractional delay (>= 1) by linear interpolation.
  float ReadFrac(float d) const {
    const int i = static_cast<int>(d);
    const float f = d - static_cast<float>(i);
    const float a = Read(static_cast<std::size_t>(i));
    return a + f * (Read(static_cast<std::size_t>(i) + 1) - a);
  }

 private:
  std::vector<float> buf_;
  std::size_t mask_, pos_ = 0;
};

// The effects below work on blocks of frames: their state then stays in registers while
// a block runs, which matters when a music loop sends a million frames through them.
// Each returns only its wet signal; inputs and outputs must not overlap.

/// Delay lines that advance together: one write position and one power-of-two size for all.
class DelayBank {
 public:
  DelayBank(std::size_t lines, std::size_t maxDelay);
  std::size_t Size() const { return size_; }
  std::size_t Mask() const { return size_ - 1; }
  float* Line(std::size_t line) { return data_.data() + line * size_; }
  std::size_t pos = 0;

 private:
  std::size_t size_;
  std::vector<float> data_;
};

/// A small room: four damped delay lines mixed through an orthogonal matrix of signs, fed
/// through two diffusing all-passes.
class Reverb {
 public:
  /// size scales the line lengths (1 = a small hall), decay is the time to fall 60 dB.
  Reverb(int sampleRate, float size, float decaySeconds, float dampHz);
  void Process(const float* inL, const float* inR, float* outL, float* outR, std::size_t n);

 private:
  DelayBank bank_;  // lines 0-3 the room, 4-5 the diffusers
  std::size_t lineLen_[4];
  std::size_t diffLen_[2];
  float gain_[4];
  float dampA_, dampB_;
  float damp_[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

/// Stereo chorus: one modulated delay per channel, the right a quarter cycle behind. The sweep
/// is worked out every few frames and ramped in between; its phase is kept in double so a loop
/// that holds a whole number of sweeps meets itself exactly.
class Chorus {
 public:
  Chorus(int sampleRate, float baseMs, float depthMs);
  /// Sweep speed in turns per frame and the phase of the next frame.
  void SetSweep(double turnsPerFrame, double phase);
  void Process(const float* inL, const float* inR, float* outL, float* outR, std::size_t n);

 private:
  static constexpr int kBlock = 16;
  float Delay(double phase) const;
  DelayBank bank_;
  float base_, depth_;
  double rate_ = 0.0, phase_ = 0.0;
  int countdown_ = 0;
  float delayL_ = 0.0f, delayR_ = 0.0f, stepL_ = 0.0f, stepR_ = 0.0f;
  const float* table_;
};

/// Ping-pong echo with a darkening feedback path; the input enters on the left.
class Echo {
 public:
  Echo(int sampleRate, float seconds, float feedback, float dampHz);
  void Process(const float* inL, const float* inR, float* outL, float* outR, std::size_t n);

 private:
  DelayBank bank_;
  std::size_t delay_;
  float feedback_;
  float dampA_, dampB_;
  float dampL_ = 0.0f, dampR_ = 0.0f;
};

}  // namespace dsp

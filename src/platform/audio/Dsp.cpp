/*
 * Turns times and frequencies into per-sample coefficients, and runs reverb, chorus and echo over
 * blocks of frames. The exp, tan and pow work is done at setup, which leaves multiply-adds and
 * masked reads for the inner loops. The three effects share one scheme: a DelayBank holds past
 * samples in rings, and Process works on local copies of the position and running state, then
 * stores them so that the next call continues without a seam.
 */
#include "platform/audio/Dsp.h"

#include <algorithm>

namespace dsp {

Pan::Pan(float position) {
  const float p = std::clamp(position, -1.0f, 1.0f);
  // Maps -1..1 to a quarter circle. The centre gives 45 degrees and about 0.707 on both sides, and
  // the squares of the two gains add up to 1 at every position.
  const float angle = (p + 1.0f) * kPi * 0.25f;
  l = std::cos(angle);
  r = std::sin(angle);
}

Stereo::Stereo(int sr, double seconds)
    : Stereo(sr, static_cast<std::size_t>(std::llround(std::max(0.0, seconds) * sr))) {}

Stereo::Stereo(int sr, std::size_t frames) : sampleRate(sr), l(frames, 0.0f), r(frames, 0.0f) {}

std::size_t Stereo::Frame(double seconds) const {
  return static_cast<std::size_t>(std::llround(std::max(0.0, seconds) * sampleRate));
}

Envelope::Envelope(const Adsr& adsr, float gateSeconds, int sampleRate) {
  const auto frames = [sampleRate](float s) {
    // At least one frame, because the attack and release lengths are used as divisors.
    return static_cast<std::size_t>(std::max(1.0f, s * static_cast<float>(sampleRate)));
  };
  attack_ = frames(adsr.attack);
  gate_ = frames(gateSeconds);
  release_ = frames(adsr.release);
  sustain_ = adsr.sustain;
  // The part above the sustain level, which Next() shrinks by decayFactor_ each frame; it starts
  // at 1 - sustain so the decay sets out from full level.
  excess_ = 1.0f - adsr.sustain;
  decayFactor_ = DecayFactor(std::max(adsr.decay, 1e-4f), sampleRate);
  // The release falls like e^(-5t/T) but is rescaled so it meets zero at T.
  releaseFactor_ = std::exp(-5.0f / static_cast<float>(release_));
  // What the release factor multiplies down to after release_ frames. Next() subtracts it, which
  // is how the tail reaches zero.
  tailEnd_ = std::exp(-5.0f);
}

void OnePole::SetCutoff(float hz, int sampleRate) {
  b_ = std::exp(-2.0f * kPi * std::max(hz, 1.0f) / static_cast<float>(sampleRate));
  // a + b = 1, so a constant input passes at its own level.
  a_ = 1.0f - b_;
}

void Svf::Set(float hz, float q, int sampleRate) {
  const float sr = static_cast<float>(sampleRate);
  // tan() below grows without bound towards half the sample rate, so the cutoff has to stay under
  // it.
  const float f = std::clamp(hz, 10.0f, 0.45f * sr);
  const float g = std::tan(kPi * f / sr);
  // Damping is the inverse of q; the floor of 0.1 limits it to 10 and avoids a division by zero.
  k_ = 1.0f / std::max(q, 0.1f);
  a1_ = 1.0f / (1.0f + g * (g + k_));
  a2_ = g * a1_;
  a3_ = g * a2_;
}

DcBlocker::DcBlocker(float hz, int sampleRate)
    : r_(std::exp(-2.0f * kPi * hz / static_cast<float>(sampleRate))) {}

namespace {
// Ring sizes must be powers of two so that `& (size - 1)` wraps an index, including one that went
// below zero in unsigned arithmetic. A request for 2055 gives 4096.
std::size_t PowerOfTwoAtLeast(std::size_t n) {
  std::size_t size = 1;
  while (size < n) size <<= 1;
  return size;
}
}  // namespace

DelayLine::DelayLine(std::size_t maxDelay)
    : buf_(PowerOfTwoAtLeast(maxDelay + 2), 0.0f), mask_(buf_.size() - 1) {}

DelayBank::DelayBank(std::size_t lines, std::size_t maxDelay)
    : size_(PowerOfTwoAtLeast(maxDelay + 2)), data_(lines * size_, 0.0f) {}

namespace {
// Mutually prime lengths at 44.1 kHz, so the echoes of the four lines never line up.
constexpr std::size_t kLineFrames[4] = {1433, 1601, 1867, 2053};
constexpr std::size_t kDiffuserFrames[2] = {142, 379};
constexpr float kDiffuserGain = 0.6f;

std::size_t Scaled(std::size_t frames, float scale) {
  return std::max<std::size_t>(2, static_cast<std::size_t>(static_cast<float>(frames) * scale));
}

// Coefficients of a one-pole low-pass y = a*x + b*y.
void OnePoleCoefficients(float hz, int sampleRate, float& a, float& b) {
  b = std::exp(-2.0f * kPi * std::max(hz, 1.0f) / static_cast<float>(sampleRate));
  a = 1.0f - b;
}
}  // namespace

Reverb::Reverb(int sampleRate, float size, float decaySeconds, float dampHz)
    : bank_(6, Scaled(kLineFrames[3], size * static_cast<float>(sampleRate) / 44100.0f)) {
  const float scale = size * static_cast<float>(sampleRate) / 44100.0f;
  for (int i = 0; i < 4; ++i) {
    // At size 1, 44.1 kHz and a decay of 1 s, the 1433-frame line gets a gain of 10^-0.0975, about
    // 0.8, and goes round some 31 times in that second. Longer lines pass less often and so get a
    // smaller gain.
    lineLen_[i] = Scaled(kLineFrames[i], scale);
    // Gain per pass so that the loop loses 60 dB over decaySeconds.
    gain_[i] = std::pow(10.0f, -3.0f * static_cast<float>(lineLen_[i]) /
                                   (static_cast<float>(sampleRate) * decaySeconds));
  }
  for (int i = 0; i < 2; ++i)
    diffLen_[i] = Scaled(kDiffuserFrames[i], static_cast<float>(sampleRate) / 44100.0f);
  OnePoleCoefficients(dampHz, sampleRate, dampA_, dampB_);
}

void Reverb::Process(const float* inL, const float* inR, float* outL, float* outR, std::size_t n) {
  // Two passes per block, the diffusers and then the room, so that each loop's pointers and
  // lengths fit in registers. Everything is copied into locals: the output pointers could
  // otherwise alias the members, and the compiler would reload them every frame.
  constexpr std::size_t kBlock = 256;
  float diffused[kBlock];
  float* const diffuse0 = bank_.Line(4);
  float* const diffuse1 = bank_.Line(5);
  float* const room0 = bank_.Line(0);
  float* const room1 = bank_.Line(1);
  float* const room2 = bank_.Line(2);
  float* const room3 = bank_.Line(3);
  const std::size_t mask = bank_.Mask();
  const std::size_t diff0 = diffLen_[0], diff1 = diffLen_[1];
  const std::size_t len0 = lineLen_[0], len1 = lineLen_[1], len2 = lineLen_[2], len3 = lineLen_[3];
  // The line gain is folded into the low-pass input coefficient, saving a multiplication per line
  // and frame.
  const float g0 = dampA_ * gain_[0], g1 = dampA_ * gain_[1], g2 = dampA_ * gain_[2],
              g3 = dampA_ * gain_[3], keep = dampB_;
  float y0 = damp_[0], y1 = damp_[1], y2 = damp_[2], y3 = damp_[3];
  std::size_t pos = bank_.pos;
  for (std::size_t start = 0; start < n; start += kBlock) {
    const std::size_t count = std::min(kBlock, n - start);
    // The first pass walks its own copy, because the second pass must cover the same ring
    // positions from pos.
    std::size_t p = pos;
    for (std::size_t i = 0; i < count; ++i) {
      float x = 0.5f * (inL[start + i] + inR[start + i]);
      float delayed = diffuse0[(p - diff0) & mask];
      // An all-pass step: feeding v back and subtracting it from the delayed sample spreads the
      // sound in time while leaving the level of each frequency unchanged. The old sample has to
      // be read before v is stored.
      float v = x + kDiffuserGain * delayed;
      x = delayed - kDiffuserGain * v;
      diffuse0[p] = v;
      delayed = diffuse1[(p - diff1) & mask];
      v = x + kDiffuserGain * delayed;
      diffused[i] = delayed - kDiffuserGain * v;
      diffuse1[p] = v;
      p = (p + 1) & mask;
    }
    for (std::size_t i = 0; i < count; ++i) {
      // Each line is damped (a one-pole low-pass) as it comes round.
      y0 = g0 * room0[(pos - len0) & mask] + keep * y0;
      y1 = g1 * room1[(pos - len1) & mask] + keep * y1;
      y2 = g2 * room2[(pos - len2) & mask] + keep * y2;
      y3 = g3 * room3[(pos - len3) & mask] + keep * y3;
      const float x = diffused[i];
      // These sums and differences build the four-way mix with few additions. The mix keeps the
      // energy: y0 = 1 with the others at 0 sends 0.5 to each line, and four times 0.25 is 1. The
      // loss therefore comes from the gains and the damping alone, which keeps the loop from
      // growing.
      const float a = y0 + y1, b = y0 - y1, c = y2 + y3, d = y2 - y3;
      room0[pos] = 0.5f * (a + c) + x;
      room1[pos] = 0.5f * (b + d) - x;
      room2[pos] = 0.5f * (a - c) + x;
      room3[pos] = 0.5f * (b - d) - x;
      // Left and right take different pairs of lines, which makes a stereo tail out of the mono
      // input.
      outL[start + i] = 0.5f * (y0 + y2);
      outR[start + i] = 0.5f * (y1 + y3);
      pos = (pos + 1) & mask;
    }
  }
  bank_.pos = pos;
  damp_[0] = y0;
  damp_[1] = y1;
  damp_[2] = y2;
  damp_[3] = y3;
}

Chorus::Chorus(int sampleRate, float baseMs, float depthMs)
    : bank_(2, static_cast<std::size_t>((baseMs + depthMs) * sampleRate / 1000.0f) + 4),
      base_(baseMs * static_cast<float>(sampleRate) / 1000.0f),
      depth_(depthMs * static_cast<float>(sampleRate) / 1000.0f),
      table_(SineTable()) {
  SetSweep(0.0, 0.0);
}

void Chorus::SetSweep(double turnsPerFrame, double phase) {
  rate_ = turnsPerFrame;
  phase_ = phase;
  // Zero makes the next frame work out a fresh ramp, starting from the delays set here.
  countdown_ = 0;
  delayL_ = Delay(phase_);
  delayR_ = Delay(phase_ + 0.25);
}

float Chorus::Delay(double phase) const {
  // Subtracting the floor in double leaves a phase in 0..1 before narrowing to float, so precision
  // does not fade as the phase grows.
  const auto turns = static_cast<float>(phase - std::floor(phase));
  return 1.0f + base_ + depth_ * SineTurns(table_, turns);
}

void Chorus::Process(const float* inL, const float* inR, float* outL, float* outR, std::size_t n) {
  float* const left = bank_.Line(0);
  float* const right = bank_.Line(1);
  const std::size_t mask = bank_.Mask();
  std::size_t pos = bank_.pos;
  float delayL = delayL_, delayR = delayR_, stepL = stepL_, stepR = stepR_;
  int countdown = countdown_;
  const auto tap = [mask](const float* line, std::size_t p, float delay) {
    // A delay of 3.25 mixes 0.75 of the sample 3 frames back with 0.25 of the one 4 back. Reading
    // one frame further is part of why the lines are longer than the largest delay.
    const int whole = static_cast<int>(delay);
    const float f = delay - static_cast<float>(whole);
    const float a = line[(p - static_cast<std::size_t>(whole)) & mask];
    const float b = line[(p - static_cast<std::size_t>(whole) - 1) & mask];
    return a + f * (b - a);
  };
  for (std::size_t i = 0; i < n; ++i) {
    if (countdown == 0) {
      // Ramp from where the delays are now to where the sweep will be a block later.
      phase_ += rate_ * kBlock;
      // Measured from the current delay rather than the last target, so rounding in the 16
      // additions does not build up from ramp to ramp.
      stepL = (Delay(phase_) - delayL) / kBlock;
      stepR = (Delay(phase_ + 0.25) - delayR) / kBlock;
      countdown = kBlock;
    }
    --countdown;
    // Written before the taps, so a delay of d counts back from the current input.
    left[pos] = inL[i];
    right[pos] = inR[i];
    outL[i] = tap(left, pos, delayL);
    outR[i] = tap(right, pos, delayR);
    delayL += stepL;
    delayR += stepR;
    pos = (pos + 1) & mask;
  }
  bank_.pos = pos;
  delayL_ = delayL;
  delayR_ = delayR;
  stepL_ = stepL;
  stepR_ = stepR;
  // A ramp cut off by the end of a call resumes in the next one, so the block size the caller
  // picks does not shift the sweep.
  countdown_ = countdown;
}

Echo::Echo(int sampleRate, float seconds, float feedback, float dampHz)
    : bank_(2, static_cast<std::size_t>(seconds * static_cast<float>(sampleRate)) + 2),
      delay_(std::max<std::size_t>(
          1, static_cast<std::size_t>(seconds * static_cast<float>(sampleRate)))),
      feedback_(feedback) {
  OnePoleCoefficients(dampHz, sampleRate, dampA_, dampB_);
}

// The input enters the left line alone and the lines feed each other. With a feedback of 0.5 and
// damping left aside, a pulse of 1 on both inputs comes out as 0.5 on the left after one delay,
// 0.25 on the right after two and 0.125 on the left after three.
void Echo::Process(const float* inL, const float* inR, float* outL, float* outR, std::size_t n) {
  float* const left = bank_.Line(0);
  float* const right = bank_.Line(1);
  const std::size_t mask = bank_.Mask();
  std::size_t pos = bank_.pos;
  const std::size_t delay = delay_;
  const float a = dampA_, b = dampB_, feedback = feedback_;
  float dampL = dampL_, dampR = dampR_;
  for (std::size_t i = 0; i < n; ++i) {
    // Both lines are read before either is written, since each write depends on the other line's
    // output.
    const float l = left[(pos - delay) & mask];
    const float r = right[(pos - delay) & mask];
    dampL = a * l + b * dampL;
    dampR = a * r + b * dampR;
    // Each repeat crosses to the other side.
    left[pos] = 0.5f * (inL[i] + inR[i]) + feedback * dampR;
    right[pos] = feedback * dampL;
    // The output is taken ahead of the low-pass, so the first repeat is undamped and each later
    // one has been filtered once more.
    outL[i] = l;
    outR[i] = r;
    pos = (pos + 1) & mask;
  }
  bank_.pos = pos;
  dampL_ = dampL;
  dampR_ = dampR;
}

}  // namespace dsp

// The synthesiser: every clip is there, sized and levelled as the mixer expects, clean at its
// ends, musically in tune, identical on every render, and the music loops without a seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <thread>

#include "platform/audio/Synth.h"

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// Renders are cached: the music takes a while and most tests only read the samples.
const AudioClip& Clip(const std::string& name) {
  static std::map<std::string, AudioClip> cache;
  auto it = cache.find(name);
  if (it == cache.end()) it = cache.emplace(name, Synth::Render(name, kRate)).first;
  return it->second;
}

std::vector<std::string> AllNames() {
  std::vector<std::string> names = Synth::SoundNames();
  for (const std::string& m : Synth::MusicNames()) names.push_back(m);
  return names;
}

int Sample(const AudioClip& c, std::size_t frame, int channel) {
  return c.samples[frame * 2 + static_cast<std::size_t>(channel)];
}

// Largest magnitude over frames [from, to) of both channels.
int MaxAbs(const AudioClip& c, std::size_t from, std::size_t to) {
  int peak = 0;
  for (std::size_t f = from; f < std::min(to, c.Frames()); ++f)
    for (int ch = 0; ch < 2; ++ch) peak = std::max(peak, std::abs(Sample(c, f, ch)));
  return peak;
}

double PeakDb(const AudioClip& c) { return 20.0 * std::log10(MaxAbs(c, 0, c.Frames()) / 32767.0); }

// Sign changes per second of the mid signal between two times: rises with pitch.
double CrossingRate(const AudioClip& c, double fromSeconds, double toSeconds) {
  const auto from = static_cast<std::size_t>(fromSeconds * c.sampleRate);
  const auto to = std::min(c.Frames(), static_cast<std::size_t>(toSeconds * c.sampleRate));
  int crossings = 0;
  int previous = 0;
  for (std::size_t f = from; f < to; ++f) {
    const int mid = Sample(c, f, 0) + Sample(c, f, 1);
    if (mid == 0) continue;
    if (previous != 0 && (mid > 0) != (previous > 0)) ++crossings;
    previous = mid;
  }
  return crossings / ((static_cast<double>(to) - static_cast<double>(from)) / c.sampleRate);
}

// Power of one frequency in a raised-cosine-windowed stretch of the mid signal, by a
// second-order resonator run over it.
double PowerAt(const AudioClip& c, std::size_t start, std::size_t length, double hz) {
  const double w = 2.0 * kPi * hz / c.sampleRate;
  const double coeff = 2.0 * std::cos(w);
  double s1 = 0.0, s2 = 0.0;
  for (std::size_t i = 0; i < length; ++i) {
    const double window = 0.5 - 0.5 * std::cos(2.0 * kPi * static_cast<double>(i) / length);
    const double x = window * (Sample(c, start + i, 0) + Sample(c, start + i, 1));
    const double s0 = x + coeff * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return s1 * s1 + s2 * s2 - coeff * s1 * s2;
}

double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Energy per pitch class (0 = C) over the semitones MIDI 55..95, from raised-cosine windows long
// enough (0.37 s) to tell neighbouring semitones apart, over the first `seconds` of the clip.
std::array<double, 12> PitchClassEnergy(const AudioClip& c, double seconds) {
  constexpr std::size_t kWindow = 16384;
  std::array<double, 12> energy{};
  const auto end = std::min(c.Frames(), static_cast<std::size_t>(seconds * c.sampleRate));
  for (std::size_t start = 0; start + kWindow <= end; start += kWindow / 2)
    for (int midi = 55; midi < 96; ++midi)
      energy[midi % 12] += PowerAt(c, start, kWindow, NoteHz(midi));
  return energy;
}

// Share of the energy on a scale given as pitch classes above `root`.
double ShareOnScale(const std::array<double, 12>& energy, int root,
                    std::initializer_list<int> degrees) {
  double on = 0.0, total = 0.0;
  for (int pc = 0; pc < 12; ++pc) {
    total += energy[static_cast<std::size_t>(pc)];
    if (std::find(degrees.begin(), degrees.end(), (pc - root + 12) % 12) != degrees.end())
      on += energy[static_cast<std::size_t>(pc)];
  }
  return total > 0.0 ? on / total : 0.0;
}

// The loudest semitone in [low, high] over a stretch of the clip.
int LoudestNote(const AudioClip& c, double fromSeconds, double seconds, int low, int high) {
  const auto start = static_cast<std::size_t>(fromSeconds * c.sampleRate);
  const auto length = static_cast<std::size_t>(seconds * c.sampleRate);
  int loudest = low;
  double best = -1.0;
  for (int midi = low; midi <= high; ++midi) {
    const double p = PowerAt(c, start, length, NoteHz(midi));
    if (p > best) {
      best = p;
      loudest = midi;
    }
  }
  return loudest;
}

// ---- The lists ----------------------------------------------------------------------------------

TEST(SynthNames, SoundsFollowTheGameSoundTableOrder) {
  // The game plays effects by index into this list; the order is part of the contract.
  const std::vector<std::string> expected = {"click", "jewel_break", "lock_break",   "ice_break",
                                             "win",   "lose",        "star_arrival", "fire",
                                             "gun",   "bomb"};
  EXPECT_EQ(Synth::SoundNames(), expected);
  EXPECT_EQ(Synth::MusicNames(), (std::vector<std::string>{"music_menu", "music_play"}));
}

TEST(SynthNames, OnlyTheLoopsCountAsMusic) {
  for (const std::string& name : Synth::SoundNames()) EXPECT_FALSE(Synth::IsMusic(name)) << name;
  for (const std::string& name : Synth::MusicNames()) EXPECT_TRUE(Synth::IsMusic(name)) << name;
  EXPECT_FALSE(Synth::IsMusic("music"));
}

TEST(SynthNames, UnknownNameOrRateGivesAnEmptyClipWithTheName) {
  const AudioClip unknown = Synth::Render("trumpet", kRate);
  EXPECT_EQ(unknown.name, "trumpet");
  EXPECT_TRUE(unknown.samples.empty());
  EXPECT_EQ(unknown.Seconds(), 0.0f);
  for (int rate : {0, -44100, Synth::kMinSampleRate - 1, Synth::kMaxSampleRate + 1}) {
    EXPECT_TRUE(Synth::Render("click", rate).samples.empty()) << rate;
    EXPECT_TRUE(Synth::RenderJewelBreak(2, rate).samples.empty()) << rate;
  }
  EXPECT_FALSE(Synth::Render("click", Synth::kMinSampleRate).samples.empty());
}

// ---- Every clip ---------------------------------------------------------------------------------

struct ClipCase {
  const char* name;
  double minSeconds, maxSeconds;
  double peakDb;  // where the loudest sample should land
  bool wide;      // left and right differ somewhere
};

const ClipCase kClips[] = {
    {"click", 0.03, 0.15, -6.0, false},      {"jewel_break", 0.2, 0.45, -3.0, true},
    {"lock_break", 0.4, 1.0, -3.0, true},    {"ice_break", 0.3, 0.9, -3.0, true},
    {"win", 1.6, 2.6, -3.0, true},           {"lose", 1.2, 1.9, -3.0, true},
    {"star_arrival", 0.6, 1.6, -3.0, true},  {"fire", 0.4, 1.2, -3.0, true},
    {"gun", 0.2, 0.7, -3.0, true},           {"bomb", 0.9, 2.0, -3.0, true},
    {"music_menu", 16.0, 24.0, -10.0, true}, {"music_play", 16.0, 24.0, -10.0, true},
};

class EveryClip : public testing::TestWithParam<ClipCase> {};

TEST_P(EveryClip, IsStereoAtTheAskedRateWithTheExpectedLength) {
  const ClipCase& want = GetParam();
  const AudioClip& c = Clip(want.name);
  EXPECT_EQ(c.name, want.name);
  EXPECT_EQ(c.channels, 2);
  EXPECT_EQ(c.sampleRate, kRate);
  ASSERT_FALSE(c.samples.empty());
  EXPECT_EQ(c.samples.size() % 2, 0u);
  EXPECT_GE(c.Seconds(), want.minSeconds);
  EXPECT_LE(c.Seconds(), want.maxSeconds);
}

TEST_P(EveryClip, PeaksAtItsLevelWithoutTouchingFullScale) {
  const ClipCase& want = GetParam();
  const AudioClip& c = Clip(want.name);
  EXPECT_LT(MaxAbs(c, 0, c.Frames()), 32767);
  EXPECT_NEAR(PeakDb(c), want.peakDb, 0.3);
  // Levelled, not squashed: the limiter only bends the top few peaks.
  int nearPeak = 0;
  const int peak = MaxAbs(c, 0, c.Frames());
  for (int16_t s : c.samples) nearPeak += std::abs(s) > peak * 0.98 ? 1 : 0;
  EXPECT_LT(nearPeak, static_cast<int>(c.samples.size() / 200));
}

TEST_P(EveryClip, HasNoDcOffset) {
  const AudioClip& c = Clip(GetParam().name);
  for (int ch = 0; ch < 2; ++ch) {
    double sum = 0.0;
    for (std::size_t f = 0; f < c.Frames(); ++f) sum += Sample(c, f, ch);
    EXPECT_LT(std::fabs(sum / static_cast<double>(c.Frames())), 0.002 * 32767) << "channel " << ch;
  }
}

TEST_P(EveryClip, StereoImageMatchesTheSound) {
  const ClipCase& want = GetParam();
  const AudioClip& c = Clip(want.name);
  bool differs = false;
  for (std::size_t f = 0; f < c.Frames() && !differs; ++f)
    differs = Sample(c, f, 0) != Sample(c, f, 1);
  EXPECT_EQ(differs, want.wide);
}

TEST_P(EveryClip, RendersTheSameEveryTime) {
  const ClipCase& want = GetParam();
  const AudioClip again = Synth::Render(want.name, kRate);
  EXPECT_TRUE(again.samples == Clip(want.name).samples);
}

TEST_P(EveryClip, KeepsItsLengthAtOtherSampleRates) {
  const ClipCase& want = GetParam();
  for (int rate : {22050, 48000}) {
    const AudioClip c = Synth::Render(want.name, rate);
    EXPECT_EQ(c.sampleRate, rate);
    EXPECT_NEAR(c.Seconds(), Clip(want.name).Seconds(), 0.001) << rate;
    EXPECT_NEAR(PeakDb(c), want.peakDb, 0.3) << rate;
  }
}

INSTANTIATE_TEST_SUITE_P(Synth, EveryClip, testing::ValuesIn(kClips),
                         [](const testing::TestParamInfo<ClipCase>& p) {
                           return std::string(p.param.name);
                         });

TEST(SynthClips, TheTableCoversEveryName) {
  std::vector<std::string> covered;
  for (const ClipCase& want : kClips) covered.emplace_back(want.name);
  EXPECT_EQ(covered, AllNames());
}

// ---- One-shots start and end in silence
// ----------------------------------------------------------

class EverySound : public testing::TestWithParam<std::string> {};

TEST_P(EverySound, StartsFromSilenceWithoutAClick) {
  const AudioClip& c = Clip(GetParam());
  EXPECT_EQ(MaxAbs(c, 0, 1), 0);
  // A quarter of a millisecond in, a sound may only have begun to rise.
  EXPECT_LT(MaxAbs(c, 0, c.sampleRate / 4000), 0.05 * 32767);
}

TEST_P(EverySound, HasDiedAwayByItsEnd) {
  const AudioClip& c = Clip(GetParam());
  const std::size_t last5ms = static_cast<std::size_t>(c.sampleRate / 200);
  EXPECT_EQ(MaxAbs(c, c.Frames() - 1, c.Frames()), 0);
  EXPECT_LT(MaxAbs(c, c.Frames() - last5ms, c.Frames()), 0.01 * 32767);
}

INSTANTIATE_TEST_SUITE_P(Synth, EverySound, testing::ValuesIn(Synth::SoundNames()),
                         [](const testing::TestParamInfo<std::string>& p) { return p.param; });

// ---- Music loops --------------------------------------------------------------------------------

class EveryLoop : public testing::TestWithParam<std::string> {};

void ExpectSeamless(const AudioClip& c) {
  const std::size_t n = c.Frames();
  for (int ch = 0; ch < 2; ++ch) {
    std::vector<int> steps;
    for (std::size_t f = 1; f < n; ++f)
      steps.push_back(std::abs(Sample(c, f, ch) - Sample(c, f - 1, ch)));
    std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
    const int p99 = steps[steps.size() * 99 / 100];
    const int seam = std::abs(Sample(c, 0, ch) - Sample(c, n - 1, ch));
    EXPECT_LE(seam, p99) << "channel " << ch;

    // Tighter: the first sample follows the straight line through the last two about as well
    // as neighbouring samples follow theirs. A jump shows up as a large miss.
    const auto at = [&](std::ptrdiff_t f) {
      const auto size = static_cast<std::ptrdiff_t>(n);
      return Sample(c, static_cast<std::size_t>(((f % size) + size) % size), ch);
    };
    const auto miss = [&](std::ptrdiff_t f) {
      return std::abs(at(f) - (2 * at(f - 1) - at(f - 2)));
    };
    int local = 0;
    const std::ptrdiff_t span = c.sampleRate / 200;
    for (std::ptrdiff_t f = 3; f < span; ++f) local = std::max({local, miss(f), miss(-f + 1)});
    EXPECT_LE(miss(0), 2 * local + 8) << "channel " << ch;
  }
}

TEST_P(EveryLoop, WrapsWithoutASeam) {
  ExpectSeamless(Clip(GetParam()));
  // Low rates mix every part at the full rate, high ones run pads and reverb at half of it.
  ExpectSeamless(Synth::Render(GetParam(), 22050));
}

TEST_P(EveryLoop, PlayedTwiceInARowIsStillQuietWhereTheyMeet) {
  // Around the wrap the loop is no louder than its own average passage: no burst or gap.
  const AudioClip& c = Clip(GetParam());
  const std::size_t n = c.Frames();
  const std::size_t window = static_cast<std::size_t>(c.sampleRate / 50);
  double seamEnergy = 0.0, totalEnergy = 0.0;
  for (std::size_t f = 0; f < n; ++f) {
    const double mid = Sample(c, f, 0) + Sample(c, f, 1);
    totalEnergy += mid * mid;
    if (f < window || f >= n - window) seamEnergy += mid * mid;
  }
  const double seamRms = std::sqrt(seamEnergy / (2.0 * window));
  const double rms = std::sqrt(totalEnergy / static_cast<double>(n));
  EXPECT_GT(seamRms, 0.2 * rms);  // the music does not stop at the wrap...
  EXPECT_LT(seamRms, 3.0 * rms);  // ...nor pile up there
}

INSTANTIATE_TEST_SUITE_P(Synth, EveryLoop, testing::ValuesIn(Synth::MusicNames()),
                         [](const testing::TestParamInfo<std::string>& p) { return p.param; });

constexpr std::initializer_list<int> kMajor = {0, 2, 4, 5, 7, 9, 11};

TEST(SynthMusic, MenuStaysInCMajorWithALydianColour) {
  const std::array<double, 12> energy = PitchClassEnergy(Clip("music_menu"), 12.0);
  // C major plus the raised fourth (F sharp) of the D-over-C chord; the other four black
  // keys never sound. A detuned or wrongly pitched render would smear onto them.
  EXPECT_GT(ShareOnScale(energy, 0, {0, 2, 4, 5, 6, 7, 9, 11}), 0.95);
}

TEST(SynthMusic, PlayStaysInGMajor) {
  const std::array<double, 12> energy = PitchClassEnergy(Clip("music_play"), 12.0);
  EXPECT_GT(ShareOnScale(energy, 7, kMajor), 0.95);
}

// ---- Pitch and direction ------------------------------------------------------------------------

TEST(SynthPitch, JewelBreakRingsOnG5) {
  // Of the semitones around it, the chime's own note carries the most energy.
  EXPECT_EQ(LoudestNote(Clip("jewel_break"), 0.0, 0.2, 67, 91), 79);
}

TEST(SynthPitch, JewelBreakClimbsAPentatonicStepPerCombo) {
  // Each step rings a higher note, and every note belongs to G major pentatonic.
  int previous = 0;
  for (int step = 0; step <= Synth::kMaxComboStep; ++step) {
    const int note = LoudestNote(Synth::RenderJewelBreak(step, kRate), 0.0, 0.2, 67, 108);
    EXPECT_GT(note, previous) << "step " << step;
    const int degree = (note - 67) % 12;
    EXPECT_TRUE(degree == 0 || degree == 2 || degree == 4 || degree == 7 || degree == 9)
        << "step " << step << " rings MIDI " << note;
    previous = note;
  }
}

TEST(SynthPitch, ComboStepsOutsideTheScaleAreClamped) {
  EXPECT_TRUE(Synth::RenderJewelBreak(0, kRate).samples == Clip("jewel_break").samples);
  EXPECT_TRUE(Synth::RenderJewelBreak(-3, kRate).samples == Clip("jewel_break").samples);
  const AudioClip top = Synth::RenderJewelBreak(Synth::kMaxComboStep, kRate);
  const AudioClip beyond = Synth::RenderJewelBreak(Synth::kMaxComboStep + 5, kRate);
  EXPECT_TRUE(top.samples == beyond.samples);
  EXPECT_EQ(Synth::RenderJewelBreak(0, kRate).name, "jewel_break");
  EXPECT_EQ(Synth::RenderJewelBreak(3, kRate).name, "jewel_break_3");
  EXPECT_EQ(beyond.name, "jewel_break_" + std::to_string(Synth::kMaxComboStep));
}

TEST(SynthPitch, PitchDoesNotDependOnTheSampleRate) {
  // Same stretch, same loudest note at three rates.
  const struct {
    const char* name;
    double from, seconds;
  } cases[] = {{"jewel_break", 0.0, 0.2}, {"lose", 0.0, 0.2},         {"lose", 1.0, 0.3},
               {"win", 0.55, 0.4},        {"star_arrival", 0.6, 0.3}, {"music_menu", 0.0, 1.0}};
  for (const auto& c : cases) {
    const int reference = LoudestNote(Clip(c.name), c.from, c.seconds, 48, 100);
    for (int rate : {22050, 48000})
      EXPECT_EQ(LoudestNote(Synth::Render(c.name, rate), c.from, c.seconds, 48, 100), reference)
          << c.name << " at " << rate;
  }
}

TEST(SynthPitch, WinClimbsAndLoseFalls) {
  const AudioClip& win = Clip("win");
  EXPECT_LT(CrossingRate(win, 0.0, 0.08), CrossingRate(win, 0.43, 0.5));
  const AudioClip& lose = Clip("lose");
  EXPECT_GT(CrossingRate(lose, 0.02, 0.2), CrossingRate(lose, 1.0, 1.3));
}

// ---- Threads ------------------------------------------------------------------------------------

TEST(SynthThreads, ParallelRendersMatchTheSerialOnes) {
  // The loader may render clips on several threads; nothing may be shared between renders.
  const std::vector<std::string> names = Synth::SoundNames();
  std::vector<AudioClip> parallel(names.size());
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < names.size(); ++i)
    threads.emplace_back([&, i] { parallel[i] = Synth::Render(names[i], kRate); });
  for (std::thread& t : threads) t.join();
  for (std::size_t i = 0; i < names.size(); ++i)
    EXPECT_TRUE(parallel[i].samples == Clip(names[i]).samples) << names[i];
}

}  // namespace

namespace {
TEST(SynthSwitch, WithoutSamplesClipsKeepTheirNamesAndHoldNothing) {
  Synth::SetRenderSamples(false);
  AudioClip music = Synth::Render("music_play");
  AudioClip chime = Synth::RenderJewelBreak(3);
  Synth::SetRenderSamples(true);
  EXPECT_EQ(music.name, "music_play");
  EXPECT_TRUE(music.samples.empty());
  EXPECT_EQ(chime.name, "jewel_break_3");
  EXPECT_TRUE(chime.samples.empty());
  EXPECT_FALSE(Synth::Render("click").samples.empty());
}
}  // namespace

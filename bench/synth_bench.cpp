// How long the start-up synthesis takes: every sound and music loop, and each on its own.
#include <benchmark/benchmark.h>

#include "platform/audio/Synth.h"

namespace {

// Sounds come first and music after them, so an index into this list stands for the same clip only
// while both name lists keep their order.
std::vector<std::string> AllNames() {
  std::vector<std::string> names = Synth::SoundNames();
  for (std::string& m : Synth::MusicNames()) names.push_back(std::move(m));
  return names;
}

void BM_RenderAll(benchmark::State& state) {
  const int sampleRate = static_cast<int>(state.range(0));
  // Gathered before the timed loop, so only rendering is measured.
  const std::vector<std::string> names = AllNames();
  for (auto _ : state) {
    for (const std::string& name : names) benchmark::DoNotOptimize(Synth::Render(name, sampleRate));
  }
}
BENCHMARK(BM_RenderAll)->Arg(22050)->Arg(44100)->Arg(48000)->Unit(benchmark::kMillisecond);

void BM_RenderOne(benchmark::State& state) {
  const std::vector<std::string> names = AllNames();
  // The index is unchecked: the DenseRange below, 0 to 11 inclusive, must stay within the list.
  const std::string& name = names[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(name);
  double seconds = 0.0;
  for (auto _ : state) {
    AudioClip clip = Synth::Render(name, 44100);
    // Overwritten, not summed: audio_s is one clip's length, to set against the time per
    // iteration.
    seconds = clip.Seconds();
    benchmark::DoNotOptimize(clip);
  }
  state.counters["audio_s"] = seconds;
}
BENCHMARK(BM_RenderOne)->DenseRange(0, 11)->Unit(benchmark::kMillisecond);

void BM_JewelBreakCombos(benchmark::State& state) {
  for (auto _ : state) {
    // The bound is inclusive, so one iteration renders kMaxComboStep + 1 clips.
    for (int step = 0; step <= Synth::kMaxComboStep; ++step)
      benchmark::DoNotOptimize(Synth::RenderJewelBreak(step, 44100));
  }
}
BENCHMARK(BM_JewelBreakCombos)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

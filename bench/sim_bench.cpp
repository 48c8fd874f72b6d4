// Simulation speed: game seconds played per CPU second by the greedy bot, one core.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include "platform/audio/Synth.h"
#include "platform/backend/headless/Harness.h"
#include "platform/res/Resources.h"
#include "sim/Bot.h"
#include "sim/SimSession.h"

namespace {

void BM_GreedyLevel(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  // Every iteration plays the same seeds, so two builds are timed over the same runs
  // (a faster build must not get a different mix of short and long games).
  constexpr uint64_t kSeeds = 16;
  double gameSeconds = 0;
  for (auto _ : state) {
    for (uint64_t seed = 1; seed <= kSeeds; ++seed) {
      SimSetup setup;
      setup.level = level;
      setup.seed = seed;
      SimSession s(setup);
      auto bot = Bot::Make("greedy");
      PlayResult r = PlayLevel(s, *bot);
      gameSeconds += r.frames / 60.0;
    }
  }
  // Game seconds per second of the thread's CPU time.
  state.counters["game_s_per_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GreedyLevel)->Arg(1)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  // As in lustrane-sim: sounds are recorded by name only, their samples never made.
  Synth::SetRenderSamples(false);
  // And, as there, each run's throw-away data folder lives in memory, so saves cost no disk syncs.
  if (access("/dev/shm", W_OK | X_OK) == 0) Harness::SetDataRoot("/dev/shm");
  // And its runs read the same resource files, each looked up and read once.
  Resources::SetUnchanging(true);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

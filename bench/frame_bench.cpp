// The frame loop's cost per object: each object has a ticking component and a routine that
// waits one frame, over and over.
#include <benchmark/benchmark.h>

#include "platform/backend/headless/Harness.h"
#include "platform/engine/GameObject.h"

namespace {

class Ticker : public Component {
 public:
  int ticks = 0, resumes = 0;
  void Start() override { StartCoroutine(Loop()); }
  void Update() override { ++ticks; }
  Routine Loop() {
    for (;;) {
      co_await NextFrame();
      ++resumes;
    }
  }
};

void BM_FrameLoop(benchmark::State& state) {
  const int objects = static_cast<int>(state.range(0));
  Harness::Options opts;
  opts.openSettings = false;
  Harness h(opts);
  GameObject* root = GameObject::Create("Root");
  for (int i = 0; i < objects; ++i) GameObject::Create("Obj", &root->transform)->AddComponent<Ticker>();
  h.Step(2);
  for (auto _ : state) h.Step(1);
  state.SetItemsProcessed(state.iterations() * objects);
  // Seconds per object per frame (printed with an SI suffix: "25n" is 25 ns).
  state.counters["per_object"] = benchmark::Counter(static_cast<double>(state.iterations()) * objects,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameLoop)->Arg(1000)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();

// World map frames on the headless backend with drawing recorded: a frame while the map is
// flung up and down over its 500 buttons, and each of the 100 frames of the button build.
// Per-frame CPU times are reported as p50, p99 and max (milliseconds).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <string>
#include <vector>

#include "platform/backend/headless/Harness.h"
#include "platform/render/Renderer.h"
#include "platform/res/Resources.h"
#include "platform/store/Settings.h"
#include "progress/CameraMovement.h"
#include "progress/DataLoader.h"
#include "scenes/GameScenes.h"

namespace {

double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void Report(benchmark::State& state, std::vector<double> ms) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<size_t>(q * static_cast<double>(ms.size())))]; };
  state.counters["p50_ms"] = at(0.5);
  state.counters["p99_ms"] = at(0.99);
  state.counters["max_ms"] = ms.back();
  state.counters["drawn"] = static_cast<double>(Renderer::DrawList().size());
}

// Levels 1 … 250 of world 2 won, the rest locked: every button look shows.
void Progress() {
  std::string s;
  for (int l = 1; l <= 751; ++l) s += l <= 750 ? "False," + std::to_string(l % 3 + 1) + ",90000,2," : "False,0,0,2,";
  Settings::SetString("DATA", s);
  Settings::SetInt("one", 1);
  Settings::SetString("FIRST_TIME_OPEN_GAME", "NO");
}

bool BuildMap(Harness& h, const std::string& scene) {
  CameraMovement::pStatusMoveFrom = MOVE_FROME_MAP_SWITCH_PER;  // no popup in the way
  h.LoadScene(scene);
  return h.RunUntil([] { return DataLoader::Data && DataLoader::Data->buildStep == 5; }, 10.f);
}

void BM_MapScrollFrame(benchmark::State& state) {
  Resources::SetSearchPath({LUSTRANE_BENCH_RESOURCES});
  Harness h;
  RegisterGameScenes();
  Progress();
  if (!BuildMap(h, "MapScene_World2")) {
    state.SkipWithError("the map did not build");
    return;
  }
  h.RunSeconds(2.f);
  std::vector<double> ms;
  double travel = 0.0;
  float lastY = CameraMovement::mcamera->transform->localPosition.y;
  int frame = 0;
  float dir = -1.f;  // fling down first: the map climbs
  for (auto _ : state) {
    // Flings of 10 frames at 60 px a frame, released to glide for 20 frames, turning at the ends.
    const int phase = frame % 30;
    const float x = 270.f, y0 = dir < 0 ? 800.f : 160.f;
    if (phase == 0) h.Press({x, y0});
    if (phase > 0 && phase <= 10) h.Move({x, y0 + dir * 60.f * static_cast<float>(phase)});
    if (phase == 10) h.Release({x, y0 + dir * 600.f});
    if (phase == 29) {
      const float camY = CameraMovement::mcamera->transform->localPosition.y;
      if (camY > 540.f) dir = 1.f;
      if (camY < 20.f) dir = -1.f;
    }
    const double t0 = CpuMs();
    h.Step(1);
    ms.push_back(CpuMs() - t0);
    const float y = CameraMovement::mcamera->transform->localPosition.y;
    travel += std::abs(y - lastY);
    lastY = y;
    ++frame;
  }
  Report(state, ms);
  // Map units the camera moved per frame: how fast the map went by.
  state.counters["units_per_frame"] = travel / static_cast<double>(std::max(frame, 1));
}
BENCHMARK(BM_MapScrollFrame)->Iterations(3000)->Unit(benchmark::kMillisecond);

void BM_MapBuildFrames(benchmark::State& state) {
  Resources::SetSearchPath({LUSTRANE_BENCH_RESOURCES});
  Harness h;
  RegisterGameScenes();
  Progress();
  std::vector<double> ms;
  for (auto _ : state) {
    CameraMovement::pStatusMoveFrom = MOVE_FROME_MAP_SWITCH_PER;
    h.LoadScene("MapScene_World2");
    // The scene's first frames and the two waits of the loading steps.
    h.RunUntil([] { return DataLoader::Data && DataLoader::Data->buildStep == 4; }, 2.f);
    while (DataLoader::Data && DataLoader::Data->buildStep == 4) {
      const double t0 = CpuMs();
      h.Step(1);
      ms.push_back(CpuMs() - t0);
    }
  }
  Report(state, ms);
  state.counters["frames"] = static_cast<double>(ms.size()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MapBuildFrames)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

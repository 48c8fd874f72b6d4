// Drawing cost per frame: 2,000 sprites and 200 text labels collected from the scene and
// drawn by the SDL backend at 540 × 960, on the software renderer (every pixel on this
// thread) and on an accelerated renderer of a hidden offscreen window where there is one.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <memory>
#include <string>

#include "platform/backend/headless/Harness.h"
#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"

namespace {

constexpr int kSprites = 2000, kLabels = 200;

// A scene of jewel-sized sprites spread over the screen, and a collector for the labels.
struct DrawScene {
  Harness h{Harness::Options{.width = 540, .height = 960, .openSettings = false}};
  SDL_Surface* surface = nullptr;
  SDL_Window* window = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<SdlRenderer> backend;

  DrawScene(float spriteUnits, bool accelerated) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen,dummy");
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    if (accelerated) {
      window = SDL_CreateWindow("bench", 0, 0, Screen::width, Screen::height, SDL_WINDOW_HIDDEN);
      if (window) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    } else {
      surface = SDL_CreateRGBSurfaceWithFormat(0, Screen::width, Screen::height, 32, SDL_PIXELFORMAT_ARGB8888);
      sdl = SDL_CreateSoftwareRenderer(surface);
    }
    if (!sdl) return;
    backend = std::make_unique<SdlRenderer>(sdl);
    backend->present = accelerated;
    Renderer::SetBackend(backend.get());

    GameObject* cam = GameObject::Create("Main Camera");
    cam->transform.localPosition = {0, 0, -10};
    cam->AddComponent<Camera>();
    GameObject* board = GameObject::Create("Board");
    for (int i = 0; i < kSprites; ++i) {
      GameObject* o = GameObject::Create("Jewel", &board->transform);
      o->transform.localPosition = {-2.6f + (i % 40) * 0.13f, -4.8f + (i / 40) * 0.19f, static_cast<float>(i % 3)};
      auto* sr = o->AddComponent<SpriteRenderer>();
      sr->sprite = "jewel_" + std::to_string(i % 7);
      sr->size = {spriteUnits, spriteUnits};
      sr->sortingLayer = "Jewel";
      sr->color.a = 0.9f;
    }
    Renderer::AddCollector("bench", [] {
      for (int i = 0; i < kLabels; ++i) {
        DrawCommand t;
        t.kind = DrawCommand::Kind::Text;
        t.text = "Level " + std::to_string(i + 1);
        t.fontPx = 18;
        t.x = static_cast<float>((i % 5) * 108);
        t.y = static_cast<float>((i / 5) * 24);
        t.w = 108.f;
        t.h = 24.f;
        Renderer::Submit(std::move(t));
      }
    });
  }
  ~DrawScene() {
    Renderer::RemoveCollector("bench");
    Renderer::SetBackend(nullptr);
    backend.reset();
    if (sdl) SDL_DestroyRenderer(sdl);
    if (window) SDL_DestroyWindow(window);
    if (surface) SDL_FreeSurface(surface);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

// Collecting the draw list only: the engine side of drawing.
void BM_CollectFrame(benchmark::State& state) {
  DrawScene scene(0.5f, false);
  for (auto _ : state) {
    Renderer::CollectFrame();
    benchmark::DoNotOptimize(Renderer::DrawList().data());
  }
  state.counters["commands"] = static_cast<double>(Renderer::DrawList().size());
}
BENCHMARK(BM_CollectFrame)->Unit(benchmark::kMillisecond);

// A whole drawn frame: collect, then the SDL backend draws every command. Software: the
// pixels are filled on this thread. Accelerated: this thread only prepares and hands over
// the commands (the time reported is this thread's). The argument is the sprite size in pixels.
void DrawFrame(benchmark::State& state, bool accelerated) {
  float px = static_cast<float>(state.range(0));
  DrawScene scene(px / 96.f, accelerated);  // 96 px a unit at 540 × 960
  if (!scene.backend) {
    state.SkipWithError("no renderer of this kind here");
    return;
  }
  Renderer::CollectFrame();
  Renderer::Present();  // rasterise the art and the labels once, as the first frame would
  SDL_RenderFlush(scene.sdl);
  for (auto _ : state) {
    Renderer::CollectFrame();
    Renderer::Present();
    SDL_RenderFlush(scene.sdl);
  }
  state.counters["commands"] = static_cast<double>(Renderer::DrawList().size());
  state.counters["art_textures"] = static_cast<double>(scene.backend->art().size());
}
void BM_DrawFrameSoftware(benchmark::State& state) { DrawFrame(state, false); }

// The backend's own share of a frame, without filling pixels: every command goes through the
// art and text caches, tint, crop and the renderer call, and the software renderer clips it
// to a single pixel. What the CPU spends per frame when a GPU does the filling.
void BM_DrawFrameSubmitOnly(benchmark::State& state) {
  DrawScene scene(0.5f, false);
  Renderer::CollectFrame();
  Renderer::Present();
  SDL_Rect one{0, 0, 1, 1};
  SDL_RenderSetClipRect(scene.sdl, &one);
  for (auto _ : state) {
    Renderer::CollectFrame();
    Renderer::Present();
    SDL_RenderFlush(scene.sdl);
  }
  state.counters["commands"] = static_cast<double>(Renderer::DrawList().size());
}
BENCHMARK(BM_DrawFrameSubmitOnly)->Unit(benchmark::kMillisecond);
void BM_DrawFrameAccelerated(benchmark::State& state) { DrawFrame(state, true); }
BENCHMARK(BM_DrawFrameSoftware)->Arg(8)->Arg(24)->Arg(48)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawFrameAccelerated)->Arg(24)->Arg(48)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();

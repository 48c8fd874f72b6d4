#include "platform/backend/sdl/SdlApp.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/backend/sdl/SdlScreenCapture.h"
#include "platform/device/Device.h"
#include "platform/engine/ServiceRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/store/Settings.h"
#include "platform/ui/KeyCursor.h"

namespace {
constexpr int kDefaultW = 540, kDefaultH = 960;
// Below this the board's jewels get too small to tell apart (about 45 points a cell).
constexpr int kMinW = 360, kMinH = 560;
constexpr double kFrame = 1.0 / 60.0;
// Left alone this long, a screen draws its ambient motion at the idle rate.
constexpr double kQuietAfter = 2.0;
constexpr double kIdleFrame = 1.0 / 10.0;
}  // namespace

SdlApp::SdlApp(Options options) : opt_(std::move(options)) {}

SdlApp::~SdlApp() { Shutdown(); }

bool SdlApp::Init() {
#if defined(M_MMAP_THRESHOLD)
  // Textures come and go with the art cache's budget: blocks this big are mapped on their own,
  // so freeing one hands its pages back instead of leaving them in the heap.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
  bool shot = !opt_.screenshot.empty();
  // Screenshots need no display; any event pump will do.
  if (shot && !std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen,dummy");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  // Drawing in software by choice: the window's pixels go straight to the screen, without
  // starting a GL stack (and its software rasteriser) only to show them.
  if (const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER); driver && std::string(driver) == "software")
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    Log::Error(std::string("SDL: no video: ") + SDL_GetError());
    return false;
  }
  sdlInited_ = true;
  // Controllers are optional: without the subsystem the game still plays by mouse and keys.
  if (!shot && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    Log::Warn(std::string("SDL: no game controllers: ") + SDL_GetError());
  if (TTF_Init() != 0) Log::Warn(std::string("SDL: no font engine: ") + TTF_GetError());
  IMG_Init(IMG_INIT_PNG);

  if (shot) {
    int w = opt_.width > 0 ? opt_.width : kDefaultW, h = opt_.height > 0 ? opt_.height : kDefaultH;
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_) sdlRenderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!sdlRenderer_) {
      Log::Error(std::string("SDL: no offscreen renderer: ") + SDL_GetError());
      return false;
    }
    software_ = true;
    Screen::width = w;
    Screen::height = h;
    Screen::pixelRatio = opt_.pixelRatio > 0.f ? opt_.pixelRatio : 1.f;
    input_.SetMetrics(w, h, w, h);
  } else {
    int w = opt_.width > 0 ? opt_.width : Settings::GetInt("window.width", kDefaultW);
    int h = opt_.height > 0 ? opt_.height : Settings::GetInt("window.height", kDefaultH);
    // Keep the window on the screen we have now, shrunk as a whole so it stays portrait.
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
      double fit = std::min({1.0, static_cast<double>(usable.w) / w, static_cast<double>(usable.h) / h});
      w = static_cast<int>(w * fit);
      h = static_cast<int>(h * fit);
    }
    w = std::max(w, kMinW);
    h = std::max(h, kMinH);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (opt_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    else if (!opt_.windowed && Settings::GetInt("window.maximized", 0) != 0) flags |= SDL_WINDOW_MAXIMIZED;
    window_ = SDL_CreateWindow(opt_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) {
      Log::Error(std::string("SDL: no window: ") + SDL_GetError());
      return false;
    }
    SDL_SetWindowMinimumSize(window_, kMinW, kMinH);
    sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!sdlRenderer_) {
      Log::Warn(std::string("SDL: no accelerated renderer, drawing in software: ") + SDL_GetError());
      sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
      software_ = true;
    }
    if (!sdlRenderer_) {
      Log::Error(std::string("SDL: no renderer: ") + SDL_GetError());
      return false;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(sdlRenderer_, &info) == 0) {
      vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
      software_ = software_ || (info.flags & SDL_RENDERER_SOFTWARE) != 0;
      Log::Info(std::string("SDL: renderer ") + info.name + (vsync_ ? ", vsync" : ""));
    }
    UpdateMetrics();
  }
  renderer_ = std::make_unique<SdlRenderer>(sdlRenderer_);
  renderer_->present = !shot;
  Renderer::SetBackend(renderer_.get());
  ServiceRegistry::Provide<ScreenCapture>(std::make_shared<SdlScreenCapture>(renderer_.get()));

  if (opt_.audio && !shot) audio_.Open();

  auto& hooks = Engine::GetHooks();
  hooks.readInput = [this] {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
    Input::BeginFrame();
  };
  Renderer::InstallHooks();
  if (!shot) KeyCursor::Install();
  hooks.endOfFrame.push_back([] { Settings::EndFrame(); });
  return true;
}

void SdlApp::UpdateMetrics() {
  if (!window_) return;
  int pw = 0, ph = 0, ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  if (SDL_GetRendererOutputSize(sdlRenderer_, &pw, &ph) != 0) {
    pw = ww;
    ph = wh;
  }
  Screen::width = std::max(pw, 1);
  Screen::height = std::max(ph, 1);
  Screen::pixelRatio = ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1.f;
  input_.SetMetrics(ww, wh, pw, ph);
}

void SdlApp::RememberWindow() {
  if (!window_) return;
  Uint32 flags = SDL_GetWindowFlags(window_);
  if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MINIMIZED)) return;
  bool maximized = (flags & SDL_WINDOW_MAXIMIZED) != 0;
  Settings::SetInt("window.maximized", maximized ? 1 : 0);
  if (maximized) return;  // keep the size to restore to
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  if (w > 0 && h > 0) {
    Settings::SetInt("window.width", w);
    Settings::SetInt("window.height", h);
  }
}

void SdlApp::ToggleFullscreen() {
  if (!window_) return;
  bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
    Log::Warn(std::string("SDL: fullscreen: ") + SDL_GetError());
  UpdateMetrics();
}

void SdlApp::HandleEvent(const SDL_Event& e) {
  lastActivity_ = SDL_GetPerformanceCounter();
  if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F11) return ToggleFullscreen();
  if (input_.Handle(e)) return;
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      Device::NotifyPause();
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
          if (renderer_) renderer_->Invalidate();
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          if (renderer_) renderer_->Invalidate();
          UpdateMetrics();
          RememberWindow();
          break;
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
          if (renderer_) renderer_->Invalidate();
          UpdateMetrics();
          RememberWindow();
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
          input_.ReleaseHeld();
          Input::QueueFocusLost();
          Device::NotifyPause();
          break;
        case SDL_WINDOWEVENT_CLOSE:
          quit_ = true;
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}

bool SdlApp::SaveScreenshot(const std::string& file) {
  if (!surface_) return false;
  if (IMG_SavePNG(surface_, file.c_str()) != 0) {
    Log::Error("screenshot: cannot write " + file + ": " + IMG_GetError());
    return false;
  }
  Log::Info("screenshot: " + file);
  return true;
}

int SdlApp::Run() {
  int code = 0;
  if (!opt_.screenshot.empty()) {
    // Fixed frame steps, so a screenshot shows the same moment every run.
    for (int i = 0; i < std::max(opt_.frames, 1) && !quit_; ++i) Engine::Frame(kFrame);
    code = SaveScreenshot(opt_.screenshot) ? 0 : 1;
  } else {
    Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    lastActivity_ = last;  // the opening moments run at the full rate
    double delta = kFrame;
    // The start-up benchmark reads when the first frame reached the screen.
    bool probe = std::getenv("LUSTRANE_FIRST_FRAME_PROBE") != nullptr;
    while (!quit_ && !Device::QuitRequested()) {
      Engine::Frame(delta);
      if (probe) {
        probe = false;
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        std::fprintf(stderr, "first-frame %lld\n", static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec);
        std::fflush(stderr);
      }
      Uint64 now = SDL_GetPerformanceCounter();
      double spent = static_cast<double>(now - last) / static_cast<double>(freq);
      // Idle costs nothing: a frame that drew nothing new, or a screen left alone for a while
      // (only slow ambient motion), waits for the next input or the low rate's tick.
      bool hidden = window_ && (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN));
      bool fullRate = Renderer::TakeFullRateRequest();
      bool quiet = !fullRate && static_cast<double>(now - lastActivity_) / static_cast<double>(freq) > kQuietAfter;
      double interval = hidden || quiet ? kIdleFrame : kFrame;
      bool drew = renderer_->drewLast();
      if ((!vsync_ || hidden || !drew || quiet) && spent < interval) {
        SDL_WaitEventTimeout(nullptr, static_cast<int>((interval - spent) * 1000.0));
        now = SDL_GetPerformanceCounter();
        spent = static_cast<double>(now - last) / static_cast<double>(freq);
      }
      last = now;
      delta = spent;
    }
  }
  // The quit moment: the game stores what it must, then the store is written out and closed.
  Device::NotifyQuit();
  // Objects leave with their hooks while everything they may touch still exists, not in
  // the static teardown after main.
  Engine::Reset(true);
  Settings::Close();
  Shutdown();
  return code;
}

void SdlApp::Shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  auto& hooks = Engine::GetHooks();
  hooks.readInput = nullptr;
  hooks.draw = nullptr;
  if (Renderer::Backend() == renderer_.get()) Renderer::SetBackend(nullptr);
  ServiceRegistry::Remove<ScreenCapture>();
  renderer_.reset();
  audio_.Close();
  if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
  sdlRenderer_ = nullptr;
  if (surface_) SDL_FreeSurface(surface_);
  surface_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (sdlInited_) {
    if (TTF_WasInit()) TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    sdlInited_ = false;
  }
}

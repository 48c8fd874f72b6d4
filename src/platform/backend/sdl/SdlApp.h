#pragma once
// The desktop application: window (or an offscreen surface for screenshots), renderer, event
// pump, mixer, and the main loop around Engine::Frame.
#include <SDL.h>

#include <memory>
#include <string>

#include "platform/backend/sdl/SdlAudio.h"
#include "platform/backend/sdl/SdlInput.h"
#include "platform/backend/sdl/SdlRenderer.h"

class SdlApp {
 public:
  struct Options {
    /// Window title. Default "Lustrane".
    std::string title = "Lustrane";
    /// Start in desktop fullscreen. Default off.
    bool fullscreen = false;
    /// Ignore the remembered maximised state. Default off.
    bool windowed = false;
    /// Screenshot mode: render `frames` frames offscreen and write the last one here.
    std::string screenshot;
    /// Frames run in screenshot mode. Default 1.
    int frames = 1;
    /// Size in pixels (screenshots) or logical points (window); 0: remembered, else 540 × 960.
    int width = 0, height = 0;
    /// Pixels per point in screenshot mode. Default 1.
    float pixelRatio = 1.f;
    /// Open the sound device. Default on.
    bool audio = true;
  };

  explicit SdlApp(Options options);
  ~SdlApp();
  SdlApp(const SdlApp&) = delete;
  SdlApp& operator=(const SdlApp&) = delete;

  /// Creates the window or surface, the renderer and the mixer, and wires the engine's frame
  /// hooks. False (with a log line) when no renderer could be made.
  bool Init();
  /// Runs frames until the game or the window asks to quit (screenshot mode: `frames` frames,
  /// then the PNG). Ends with the quit moment and the settings store closed. Returns the exit code.
  int Run();
  /// Handles one event as the main loop would.
  void HandleEvent(const SDL_Event& e);
  /// Desktop fullscreen on or off (F11).
  void ToggleFullscreen();
  /// Writes what the offscreen surface shows as PNG.
  bool SaveScreenshot(const std::string& file);

  SdlInput& input() { return input_; }
  /// The window (nullptr in screenshot mode).
  SDL_Window* window() const { return window_; }
  SdlRenderer* renderer() { return renderer_.get(); }
  bool quitRequested() const { return quit_; }
  /// True when the renderer fell back to software.
  bool software() const { return software_; }

 private:
  void UpdateMetrics();
  void RememberWindow();
  void Shutdown();
  Options opt_;
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* sdlRenderer_ = nullptr;
  std::unique_ptr<SdlRenderer> renderer_;
  SdlInput input_;
  SdlAudio audio_;
  bool quit_ = false;
  bool software_ = false;
  bool vsync_ = false;
  bool sdlInited_ = false;
  bool shutDown_ = false;
  Uint64 lastActivity_ = 0;  // performance counter at the last event
};

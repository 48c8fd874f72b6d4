#pragma once
// The headless test harness: fixed 1/60 s frames, a seeded generator, a temporary data
// folder, resource overlays and scripted input. One harness at a time.
#include <filesystem>
#include <functional>
#include <string>

#include "platform/engine/Math.h"

class Harness {
 public:
  struct Options {
    uint64_t seed = 1;        ///< game generator seed
    int width = 540;          ///< screen pixels
    int height = 960;
    bool openSettings = true; ///< open a settings store in the temporary data folder
    /// false: that store keeps its values in memory and never writes them (a run that
    /// throws its folder away and never reads the file back)
    bool settingsOnDisk = true;
    /// false: the data folder is made only when something asks Paths::DataDir() for it (a
    /// simulated run, whose settings stay in memory, never does); removed at the end either way
    bool makeDataDir = true;
  };
  static constexpr double kFrameSeconds = 1.0 / 60.0;

  Harness();
  explicit Harness(Options options);
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  /// Runs `frames` frames of 1/60 s.
  void Step(int frames = 1);
  /// Runs whole frames for `seconds` (seconds × 60 frames).
  void RunSeconds(float seconds);
  /// Steps until `done` holds (checked after each frame) or `maxSeconds` pass; returns `done`.
  bool RunUntil(const std::function<bool()>& done, float maxSeconds);
  /// Asks for a scene and runs the frame that loads it.
  void LoadScene(const std::string& name);

  /// Pointer at a pixel position (y upwards), applied at the next frame's input step.
  void Press(Vector2 px);
  void Release(Vector2 px);
  void Move(Vector2 px);
  /// Pointer at a world point, through the main camera (nothing happens without one).
  void PressWorld(Vector3 world);
  void ReleaseWorld(Vector3 world);
  /// The back key.
  void PressBack();
  /// Changes the screen size in pixels.
  void SetScreenSize(int width, int height);

  /// Supplies the text of a resource ("Maps/1") for this harness's lifetime.
  void OverlayResource(const std::string& name, std::string text);
  /// The temporary data folder (removed with the harness).
  const std::filesystem::path& dataDir() const { return dataDir_; }
  /// Where harnesses made from now on put their throwaway data folders (default: the temp folder).
  static void SetDataRoot(std::filesystem::path root);
  /// For a process that ends right after (a validation worker): the settings store is closed
  /// and the data folder removed, the scene is left to the exit, which costs less than tearing
  /// it down object by object. Nothing may run on this harness afterwards.
  void LeaveForExit();
  /// Hook run after every frame (board invariant checks and the like).
  std::function<void()> afterFrame;

 private:
  std::filesystem::path dataDir_;
  bool ownsSettings_ = false;
};

#pragma once
// The frame clock. Game code reads it; only the frame loop advances it.

class Time {
 public:
  /// Game seconds of this frame: unscaled delta, capped at maximumDeltaTime, times timeScale.
  inline static float deltaTime = 0.f;
  /// Real seconds of this frame, uncapped and unaffected by the time scale.
  inline static float unscaledDeltaTime = 0.f;
  /// deltaTime smoothed over recent frames.
  inline static float smoothDeltaTime = 0.f;
  /// 1 normal, 0 frozen. Default 1.
  inline static float timeScale = 1.f;
  /// Longest game step of one frame. Default 1/3 s.
  inline static float maximumDeltaTime = 1.f / 3.f;
  /// Game seconds since start (sum of deltaTime).
  inline static double time = 0.0;
  /// Real seconds since start.
  inline static double realtimeSinceStartup = 0.0;
  /// Frames begun since start; the first frame is 1.
  inline static int frameCount = 0;

  /// Starts a frame of `rawSeconds` real time (the frame loop calls this).
  static void Advance(double rawSeconds);
  /// Back to the start state (tests, engine restart).
  static void Reset();

  // The deltaTime of past frames, kept on request for what counts time without ticking
  // (a clip asleep plays its frames later): one entry per run of equal deltas.
  struct DeltaRun {
    int from;  // first frame of the run
    float delta;
  };
  static constexpr int kDeltaRuns = 256;
  inline static DeltaRun deltaRuns[kDeltaRuns] = {};
  inline static int deltaRunCount = 0;
  /// Keeps the deltas from this frame on. When the runs are full, Advance calls `full` before
  /// it keeps the next one; that must settle what it owes and stop the keeping.
  static void KeepDeltas(void (*full)());
  static void StopKeepingDeltas();

 private:
  inline static void (*deltasFull_)() = nullptr;
};

#pragma once
// The game's random draws. One seedable generator for everything that changes play; looks
// (particle spread, shimmer) use Random::Decor() so they never shift the game's draws.
#include <cstddef>
#include <cstdint>
#include <vector>

/// A small deterministic generator (PCG32): same seed, same sequence on every platform.
class Rng {
 public:
  explicit Rng(uint64_t seed = 0x853c49e6748fea9bULL) { Seed(seed); }
  void Seed(uint64_t seed);
  uint32_t Next();
  /// Integer in [a, b); a when b <= a.
  int Range(int a, int b);
  /// Float in [a, b], both ends included.
  float Range(float a, float b);

 private:
  uint64_t state_ = 0;
  uint64_t inc_ = 0;
};

class Random {
 public:
  /// Integer in [a, b) (a when b <= a), or the next queued integer.
  static int Range(int a, int b);
  /// Float in [a, b] inclusive, or the next queued float.
  static float Range(float a, float b);
  /// Float in [0, 1] inclusive, or the next queued float.
  static float value();
  /// Restarts the game generator from a seed.
  static void InitState(uint64_t seed);
  /// The next integer draws return these, in order, before the generator is used again.
  static void QueueInts(const std::vector<int>& values);
  /// The next float draws return these, in order.
  static void QueueFloats(const std::vector<float>& values);
  /// Drops queued values.
  static void ClearQueues();
  /// Queued values not yet drawn.
  static size_t QueuedInts();
  static size_t QueuedFloats();
  /// Integer and float draws made since start (replays compare these).
  static uint64_t DrawCount();
  /// The generator for looks only.
  static Rng& Decor();
};

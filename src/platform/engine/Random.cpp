/*
 * A seedable generator and the shared draws built on it. A draw takes the front of its type's
 * queue first and turns to the game generator only when that queue is empty; it is counted either
 * way. Decor hands out a separate generator with a fixed starting seed, which InitState leaves
 * alone.
 */
#include "platform/engine/Random.h"

#include <deque>

void Rng::Seed(uint64_t seed) {
  state_ = 0;
  inc_ = (seed << 1u) | 1u;
  Next();
  state_ += seed ^ 0xda3e39cb94b95bdbULL;
  Next();
}

uint32_t Rng::Next() {
  uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  auto rot = static_cast<uint32_t>(old >> 59u);
  // The mask turns the left shift into 0 when rot is 0; a shift by 32 would be undefined.
  return (xorshifted >> rot) | (xorshifted << ((-rot) & 31u));
}

int Rng::Range(int a, int b) {
  if (b <= a) return a;
  auto bound = static_cast<uint32_t>(static_cast<int64_t>(b) - a);
  // Unbiased bounded draw: reject the few values that would skew the low end.
  uint32_t threshold = (0u - bound) % bound;
  // For a bound of 6 the threshold is 4, so draws 0 to 3 are repeated and the 4294967292 values
  // left divide evenly by 6.
  for (;;) {
    uint32_t r = Next();
    if (r >= threshold) return a + static_cast<int>(r % bound);
  }
}

float Rng::Range(float a, float b) {
  double u = Next() / 4294967295.0;
  return static_cast<float>(a + (static_cast<double>(b) - a) * u);
}

namespace {
Rng g_game;
Rng g_decor(0x5eed);
std::deque<int> g_ints;
std::deque<float> g_floats;
uint64_t g_draws = 0;
}  // namespace

int Random::Range(int a, int b) {
  ++g_draws;
  if (!g_ints.empty()) {
    // Returned as queued, without fitting it to [a, b); the generator does not advance.
    int v = g_ints.front();
    g_ints.pop_front();
    return v;
  }
  return g_game.Range(a, b);
}

float Random::Range(float a, float b) {
  ++g_draws;
  if (!g_floats.empty()) {
    float v = g_floats.front();
    g_floats.pop_front();
    return v;
  }
  return g_game.Range(a, b);
}

float Random::value() { return Range(0.f, 1.f); }

// Queued values stay in place and still come before the newly seeded draws.
void Random::InitState(uint64_t seed) {
  g_game.Seed(seed);
  g_draws = 0;
}

void Random::QueueInts(const std::vector<int>& values) { g_ints.insert(g_ints.end(), values.begin(), values.end()); }
void Random::QueueFloats(const std::vector<float>& values) {
  g_floats.insert(g_floats.end(), values.begin(), values.end());
}
void Random::ClearQueues() {
  g_ints.clear();
  g_floats.clear();
}
size_t Random::QueuedInts() { return g_ints.size(); }
size_t Random::QueuedFloats() { return g_floats.size(); }
uint64_t Random::DrawCount() { return g_draws; }
Rng& Random::Decor() { return g_decor; }

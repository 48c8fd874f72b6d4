#include "Curve.h"

#include <algorithm>
#include <cmath>

#include "Predict.h"

namespace levelgen {

namespace {
constexpr double kPi = 3.14159265358979323846;

// The opening of world 1, one idea at a time. Each row: breaks, deepest type, ice, locks,
// outline complexity.
struct Lesson {
  int breaks, maxType, ice, locks, complexity;
  const char* stage;
};
// clang-format off
constexpr Lesson kLessons[60] = {
  // 1-10: layered cells alone, then a second layer.
  {2, 2, 0, 0, 0, "layers"}, {3, 2, 0, 0, 0, "layers"}, {4, 2, 0, 0, 0, "layers"}, {4, 2, 0, 0, 0, "layers"},
  {5, 2, 0, 0, 0, "layers"}, {4, 3, 0, 0, 0, "deeper layers"}, {6, 3, 0, 0, 0, "deeper layers"},
  {5, 3, 0, 0, 0, "deeper layers"}, {8, 3, 0, 0, 0, "deeper layers"}, {6, 3, 0, 0, 0, "deeper layers"},
  // 11-25: ice, alone first, then on layered cells.
  {2, 2, 2, 0, 0, "ice"}, {2, 2, 3, 0, 0, "ice"}, {3, 2, 4, 0, 0, "ice"}, {3, 2, 4, 0, 0, "ice"},
  {3, 2, 6, 0, 0, "ice"}, {5, 3, 4, 0, 0, "ice and layers"}, {6, 3, 5, 0, 0, "ice and layers"},
  {5, 3, 6, 0, 0, "ice and layers"}, {8, 3, 6, 0, 0, "ice and layers"}, {6, 3, 4, 0, 0, "ice and layers"},
  {7, 3, 6, 0, 0, "ice and layers"}, {8, 3, 7, 0, 0, "ice and layers"}, {7, 3, 8, 0, 0, "ice and layers"},
  {10, 3, 8, 0, 0, "ice and layers"}, {6, 3, 5, 0, 0, "ice and layers"},
  // 26-40: locks, alone first (on the bottom row), then with the rest.
  {2, 2, 0, 1, 0, "locks"}, {3, 2, 0, 2, 0, "locks"}, {3, 2, 0, 2, 0, "locks"}, {4, 2, 0, 3, 0, "locks"},
  {4, 2, 0, 2, 0, "locks"}, {6, 3, 0, 2, 0, "locks and layers"}, {7, 3, 3, 2, 0, "locks and ice"},
  {6, 3, 4, 2, 0, "locks and ice"}, {9, 3, 4, 3, 0, "locks and ice"}, {6, 3, 2, 2, 0, "locks and ice"},
  {8, 3, 5, 2, 0, "locks and ice"}, {9, 3, 4, 3, 0, "locks and ice"}, {8, 3, 6, 2, 0, "locks and ice"},
  {12, 3, 6, 3, 0, "locks and ice"}, {7, 3, 4, 2, 0, "locks and ice"},
  // 41-60: holes and shaped boards, alone first, then everything together.
  {3, 2, 0, 0, 1, "shapes"}, {4, 2, 0, 0, 1, "shapes"}, {4, 2, 0, 0, 2, "shapes"}, {5, 2, 0, 0, 2, "shapes"},
  {5, 3, 0, 0, 2, "shapes"}, {6, 3, 0, 0, 3, "shapes"}, {7, 3, 0, 0, 2, "shapes"}, {6, 3, 0, 0, 3, "shapes"},
  {9, 3, 0, 0, 3, "shapes"}, {6, 3, 0, 0, 2, "shapes"}, {7, 3, 3, 0, 2, "mixed"}, {8, 3, 4, 1, 3, "mixed"},
  {7, 3, 4, 2, 2, "mixed"}, {9, 3, 5, 2, 3, "mixed"}, {7, 3, 3, 1, 2, "mixed"}, {9, 3, 5, 2, 3, "mixed"},
  {10, 3, 6, 2, 3, "mixed"}, {9, 3, 5, 2, 3, "mixed"}, {13, 3, 6, 3, 3, "mixed"}, {8, 3, 4, 2, 2, "mixed"},
};
// clang-format on

// Ten themes lean on one idea each; the scales multiply the curve's ice, locks and layers.
// The layer scales and outline biases rise so that the simulator's median winning time rises
// from world to world (lustrane-sim validate).
struct Theme {
  const char* name;
  double ice, locks, breaks;
  int complexityBias;
};
constexpr Theme kThemes[kWorlds] = {
    {"first steps", 1.0, 1.0, 1.0, 0}, {"frost", 1.6, 0.7, 1.0, 0},   {"vault", 0.8, 1.5, 1.0, 0},
    {"islands", 1.0, 1.0, 1.0, 1},     {"depths", 0.9, 0.9, 1.15, 1}, {"frames", 1.3, 1.0, 1.12, 1},
    {"diagonals", 1.0, 1.1, 1.25, 1},   {"storm", 1.3, 1.3, 1.5, 1},  {"labyrinth", 1.0, 1.2, 1.6, 2},
    {"summit", 1.2, 1.2, 1.75, 1},
};
// The win rate level i (0 … 499) of world w (0 … 9) asks for.
double WinRate(int w, int i, const CurveKnobs& k) {
  auto between = [&](double a, double b) { return Logit(a / 100) + (Logit(b / 100) - Logit(a / 100)) * w / 9.0; };
  const double open = between(k.winOpen1, k.winOpen10), close = between(k.winClose1, k.winClose10);
  double l = open + (close - open) * i / (kWorldSize - 1.0) - k.winWave * std::sin(2 * kPi * i / k.wavePeriod);
  if (i < 50) l += k.winOpening * (50 - i) / 50.0;  // each world opens gently
  double p = Unlogit(l);
  const double drop = k.hardDrop + (k.hardDropLate - k.hardDrop) * std::min(1.0, w / 5.0);
  if (i % 10 == 9) p = std::max(k.hardFloor / 100, p - drop / 100);
  if (i % 10 == 0 && i > 0) p = std::max(p, k.breatherWin / 100);
  return p;
}
}  // namespace

bool SetKnob(CurveKnobs& k, const std::string& name, double v) {
  struct Real { const char* name; double* field; };
  struct Whole { const char* name; int* field; };
  const Real reals[] = {{"worldStep", &k.worldStep}, {"worldRamp", &k.worldRamp}, {"waveSize", &k.waveSize},
                        {"hardBump", &k.hardBump},   {"breatherDip", &k.breatherDip}, {"curveCap", &k.curveCap},
                        {"fixedDifficulty", &k.fixedDifficulty}, {"winOpen1", &k.winOpen1},
                        {"winClose1", &k.winClose1},   {"winOpen10", &k.winOpen10},
                        {"winClose10", &k.winClose10}, {"winWave", &k.winWave},
                        {"hardDrop", &k.hardDrop},     {"hardDropLate", &k.hardDropLate},
                        {"hardFloor", &k.hardFloor},
                        {"breatherWin", &k.breatherWin}, {"winOpening", &k.winOpening}};
  const Whole wholes[] = {{"wavePeriod", &k.wavePeriod}, {"breaksMin", &k.breaksMin}, {"breaksMax", &k.breaksMax},
                          {"iceMax", &k.iceMax},         {"locksMax", &k.locksMax},
                          {"locksCap", &k.locksCap},     {"outlineBias", &k.outlineBias}};
  for (const Real& r : reals)
    if (name == r.name) return *r.field = v, true;
  for (const Whole& w : wholes)
    if (name == w.name) return *w.field = static_cast<int>(std::lround(v)), true;
  return false;
}

const char* WorldTheme(int world) { return kThemes[std::clamp(world, 1, kWorlds) - 1].name; }

Target LevelTarget(int level, const CurveKnobs& k) {
  Target t;
  const int w = (level - 1) / kWorldSize;  // 0 … 9
  const int i = (level - 1) % kWorldSize;  // 0 … 499 inside the world
  const Theme& theme = kThemes[w];

  if (level <= 60) {
    const Lesson& l = kLessons[level - 1];
    t.difficulty = 0.02 + 0.10 * (level - 1) / 59.0;
    t.breaks = l.breaks;
    t.maxType = l.maxType;
    t.ice = l.ice;
    t.locks = l.locks;
    t.complexity = t.maxComplexity = l.complexity;
    t.iceOnLayers = level >= 18;
    t.lockOnLayers = false;
    t.lockTopRow = level < 31 ? 0 : 2;
    t.maxEmptyStart = level < 31 ? 0 : 4;
    t.stage = l.stage;
    return t;
  }

  double d = 0.10 + k.worldStep * w + k.worldRamp * i / (kWorldSize - 1.0);
  d += k.waveSize * std::sin(2 * kPi * i / k.wavePeriod);
  if (i % 10 == 0 && i > 0) d -= k.breatherDip;
  if (w > 0 && i < 50) d -= 0.10 * (50 - i) / 50.0;  // each world opens gently
  d = std::clamp(d, 0.05, k.curveCap);
  // The hard level's bump comes after the cap, so the top of the curve keeps its hard levels.
  if (i % 10 == 9) d += k.hardBump;
  if (k.fixedDifficulty >= 0) d = k.fixedDifficulty;
  t.difficulty = d;
  t.winRate = WinRate(w, i, k);

  t.breaks = static_cast<int>(std::lround((k.breaksMin + (k.breaksMax - k.breaksMin) * d) * theme.breaks));
  t.maxType = d < 0.35 && t.winRate >= 0.97 ? 3 : 4;
  t.ice = static_cast<int>(std::lround((1 + (k.iceMax - 1) * d) * theme.ice));
  t.locks = std::min(k.locksCap, static_cast<int>(std::lround((0.6 + (k.locksMax - 0.6) * d) * theme.locks)));
  t.complexity = std::clamp(static_cast<int>(std::lround(0.8 + 3.6 * d)) + theme.complexityBias + k.outlineBias, 0, 5);
  t.maxComplexity = std::min(5, t.complexity + 1);
  t.iceOnLayers = true;
  t.lockOnLayers = level > 120;
  t.lockTopRow = d < 0.3 ? 2 : d < 0.6 ? 3 : 4;
  t.maxEmptyStart = std::min(14, static_cast<int>(std::lround(4 + 10 * d)));
  t.stage = i % 10 == 9 ? "hard" : i % 10 == 0 && i > 0 ? "breather" : "mixed";
  return t;
}

}  // namespace levelgen

#include "Predict.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace levelgen {

namespace {
// Win % of the random bot (thinking 2 s, 40 seeds) with every cell of the outline at one, two
// and three layers, no ice or locks. Between these the estimate runs straight in log-odds over
// the share of the outline's depth used; an empty board is nearly always won.
struct Measured {
  const char* outline;
  std::array<double, 3> win;
};
// clang-format off
constexpr Measured kMeasured[] = {
    {"full", {100.0, 97.5, 100.0}},      {"soft corners", {100.0, 100.0, 97.5}},
    {"eye", {100.0, 100.0, 97.5}},       {"bowl", {100.0, 100.0, 100.0}},
    {"octagon", {100.0, 100.0, 92.5}},   {"twin eyes", {100.0, 100.0, 85.0}},
    {"window", {100.0, 97.5, 85.0}},     {"hourglass", {100.0, 100.0, 92.5}},
    {"arch", {100.0, 97.5, 85.0}},       {"crown", {100.0, 95.0, 92.5}},
    {"frame", {100.0, 97.5, 90.0}},      {"diamond", {100.0, 100.0, 100.0}},
    {"plus", {100.0, 100.0, 97.5}},      {"split rows", {100.0, 100.0, 92.5}},
    {"split columns", {100.0, 95.0, 82.5}}, {"band", {100.0, 100.0, 97.5}},
    {"stairs", {100.0, 100.0, 85.0}},    {"tee", {100.0, 100.0, 97.5}},
    {"heart", {100.0, 100.0, 100.0}},    {"polka", {100.0, 92.5, 77.5}},
    {"pipes", {100.0, 97.5, 82.5}},      {"snake", {100.0, 100.0, 82.5}},
    {"core", {100.0, 87.5, 75.0}},       {"four islands", {100.0, 92.5, 62.5}},
    {"cross", {100.0, 97.5, 52.5}},      {"goblet", {100.0, 97.5, 95.0}},
    {"windows", {100.0, 100.0, 77.5}},   {"bridge", {100.0, 100.0, 90.0}},
    {"zigzag", {100.0, 100.0, 92.5}},    {"steps", {100.0, 100.0, 95.0}},
    {"lanterns", {100.0, 100.0, 95.0}},  {"lattice", {100.0, 95.0, 62.5}},
    {"ladder", {100.0, 100.0, 77.5}},    {"comb", {100.0, 95.0, 95.0}},
    {"rings", {97.5, 72.5, 22.5}},       {"chain", {100.0, 40.0, 5.0}},       {"x", {100.0, 85.0, 40.0}},
    {"spiral", {100.0, 95.0, 82.5}},     {"sieve", {100.0, 95.0, 87.5}},
    {"twin cross", {100.0, 87.5, 52.5}}, {"rooms", {100.0, 92.5, 80.0}},
    {"hash", {100.0, 100.0, 97.5}},      {"branches", {97.5, 72.5, 27.5}},
    {"pillars", {100.0, 100.0, 82.5}},   {"vines", {97.5, 52.5, 10.0}},
    {"trellis", {95.0, 52.5, 12.5}},     {"canopy", {95.0, 50.0, 12.5}},
};
// clang-format on
// Log-odds lost per ice and per lock (a fit over 9,000 runs of generated levels).
constexpr double kPerIce = 0.07;
constexpr double kPerLock = 0.11;
constexpr double kEmptyBoard = 0.998;
// Generated levels are won more often than the even fills predict (their layers leave the thin
// bars lighter): the log-odds are mapped by a line fitted to generated maps. The slope came from
// 10,000 runs (seeds 1-2); the shift from 40,000 (seeds 1-8): one seed plays every level with the
// same random streams, so two seeds were a lucky pair and put the line 0.47 too high.
constexpr double kShift = 0.28;
constexpr double kSlope = 0.78;

// Log-odds at depth shares 0, 1/3, 2/3, 1; never rising with depth (the measures are noisy).
std::array<double, 4> Points(const std::string& outline) {
  static const std::map<std::string, std::array<double, 4>> table = [] {
    std::map<std::string, std::array<double, 4>> t;
    for (const Measured& m : kMeasured) {
      std::array<double, 4> p{Logit(kEmptyBoard)};
      for (int i = 0; i < 3; ++i) p[i + 1] = std::min(p[i], Logit(std::clamp(m.win[i] / 100.0, 0.01, 0.995)));
      t[m.outline] = p;
    }
    return t;
  }();
  auto it = table.find(outline);
  return it != table.end() ? it->second : std::array<double, 4>{Logit(kEmptyBoard), 5.0, 3.0, 1.5};
}

double LogOdds(const std::array<double, 4>& p, double share) {
  share = std::clamp(share, 0.0, 1.0) * 3;
  int i = std::min(2, static_cast<int>(share));
  return p[i] + (p[i + 1] - p[i]) * (share - i);
}
}  // namespace

double Logit(double p) { return std::log(p / (1 - p)); }
double Unlogit(double l) { return 1 / (1 + std::exp(-l)); }

double PredictedWinRate(const std::string& outline, int cells, int breaks, int ice, int locks) {
  double share = cells > 0 ? breaks / (3.0 * cells) : 0;
  return Unlogit(kShift + kSlope * (LogOdds(Points(outline), share) - kPerIce * ice - kPerLock * locks));
}

double PredictedWinRate(const std::string& outline, const Board& b) {
  return PredictedWinRate(outline, b.Cells(), b.Breaks(), b.Count(kIce), b.Count(kLock));
}

int BreaksFor(const std::string& outline, int cells, double rate, int ice, int locks, int maxBreaks) {
  int best = 1;
  double gap = 1e9;
  for (int breaks = 1; breaks <= maxBreaks; ++breaks) {
    double g = std::abs(Logit(PredictedWinRate(outline, cells, breaks, ice, locks)) - Logit(rate));
    if (g < gap) gap = g, best = breaks;
  }
  return best;
}

}  // namespace levelgen

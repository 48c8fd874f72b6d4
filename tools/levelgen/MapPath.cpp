#include "MapPath.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace levelgen {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr int kPerWorld = 500;
constexpr int kSamples = 20000;
constexpr double kMinX = -2.2, kMaxX = 2.3;
constexpr double kMinStep = 0.8, kMinGap = 0.6;

// A world's path: fixed first buttons, then a winding curve to its last button. The curve swings
// from side to side; its swing breathes slowly and its middle drifts, so no stretch looks the same.
struct PathStyle {
  std::vector<MapPoint> fixedStart;  // buttons placed by hand before the curve starts
  MapPoint from, to;                 // first and last point of the curve
  double swing;                      // half the width of the swing
  double breathe;                    // how much the swing varies (0 … 1)
  double breatheCycles;              // slow variations over the world
  double drift;                      // how far the middle wanders
  double step;                       // wanted distance between buttons
  double cameraLimit;                // highest camera height of the world
};

struct Curve {
  PathStyle s;
  double cycles = 0, phase0 = 0, e0 = 0, e1 = 0;

  double Swing(double t) const { return s.swing * (1.0 - s.breathe * 0.5 * (1 - std::cos(2 * kPi * s.breatheCycles * t))); }
  double Middle(double t) const { return 0.05 + s.drift * std::sin(2 * kPi * 2.5 * t); }
  double RawX(double t) const { return Middle(t) + Swing(t) * std::sin(phase0 + 2 * kPi * cycles * t); }
  MapPoint At(double t) const {
    return {RawX(t) + e0 * (1 - t) + e1 * t, s.from.y + (s.to.y - s.from.y) * t};
  }
};

// Sets the start phase so the curve leaves its first point towards the middle, and the end
// corrections so it meets both end points exactly.
void Fit(Curve& c, bool headLeft) {
  double v = std::clamp((c.s.from.x - c.Middle(0)) / c.Swing(0), -1.0, 1.0);
  c.phase0 = headLeft ? kPi - std::asin(v) : std::asin(v);
  c.e0 = 0;
  c.e1 = 0;
  c.e0 = c.s.from.x - c.RawX(0);
  c.e1 = c.s.to.x - c.RawX(1);
}

std::vector<MapPoint> Dense(const Curve& c) {
  std::vector<MapPoint> d(kSamples + 1);
  for (int i = 0; i <= kSamples; ++i) d[i] = c.At(static_cast<double>(i) / kSamples);
  return d;
}

double Dist(MapPoint a, MapPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Walks the dense curve placing a point each time the straight distance from the last one reaches
// `step`; returns the points placed (the first included), at most `limit`.
std::vector<MapPoint> Walk(const std::vector<MapPoint>& d, double step, int limit) {
  std::vector<MapPoint> pts{d.front()};
  size_t i = 1;
  const double step2 = step * step;
  auto dist2 = [](MapPoint a, MapPoint b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); };
  while (static_cast<int>(pts.size()) < limit && i < d.size()) {
    MapPoint last = pts.back();
    while (i < d.size() && dist2(last, d[i]) < step2) ++i;
    if (i >= d.size()) break;
    // Between d[i-1] (nearer than step) and d[i] (not nearer): find the crossing by halving.
    MapPoint a = d[i - 1], b = d[i];
    for (int k = 0; k < 30; ++k) {
      MapPoint m{(a.x + b.x) / 2, (a.y + b.y) / 2};
      (dist2(last, m) < step2 ? a : b) = m;
    }
    pts.push_back(b);
  }
  return pts;
}

// The step for which `count` points end exactly on the curve's last point.
std::vector<MapPoint> Place(const Curve& c, int count) {
  std::vector<MapPoint> d = Dense(c);
  double lo = 0.05, hi = 5.0;
  for (int k = 0; k < 40; ++k) {
    double mid = (lo + hi) / 2;
    std::vector<MapPoint> p = Walk(d, mid, count - 1);
    bool fits = static_cast<int>(p.size()) == count - 1 && Dist(p.back(), d.back()) >= mid;
    (fits ? lo : hi) = mid;
  }
  std::vector<MapPoint> p = Walk(d, lo, count - 1);
  p.push_back(d.back());
  return p;
}

double Length(const Curve& c) {
  double len = 0;
  MapPoint prev = c.At(0);
  for (int i = 1; i <= 4000; ++i) {
    MapPoint p = c.At(i / 4000.0);
    len += Dist(prev, p);
    prev = p;
  }
  return len;
}

// Chooses the number of swings so the buttons come out about `step` apart.
std::vector<MapPoint> BuildWorld(const PathStyle& style, bool headLeft) {
  Curve c{style};
  const int count = kPerWorld - static_cast<int>(style.fixedStart.size());
  double lo = 0.5, hi = 200;
  for (int k = 0; k < 50; ++k) {
    c.cycles = (lo + hi) / 2;
    Fit(c, headLeft);
    (Length(c) < style.step * 1.04 * (count - 1) ? lo : hi) = c.cycles;
  }
  // Nudge the swing count until the buttons come out evenly spaced up to the last one, with the
  // curve ending near its last point on its own.
  const double base = c.cycles;
  double bestScore = 1e18;
  std::vector<MapPoint> best;
  for (int k = -8; k <= 8; ++k) {
    c.cycles = base + k / 16.0;
    Fit(c, headLeft);
    std::vector<MapPoint> pts = Place(c, count);
    double shortest = 1e9, longest = 0;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
      double d = Dist(pts[i], pts[i + 1]);
      shortest = std::min(shortest, d);
      longest = std::max(longest, d);
    }
    double score = (longest - shortest) + 0.2 * std::fabs(c.e1);
    if (score < bestScore) bestScore = score, best = pts;
  }
  std::vector<MapPoint> pts = style.fixedStart;
  pts.insert(pts.end(), best.begin(), best.end());
  return pts;
}

std::vector<PathStyle> Styles() {
  // First and last buttons of each world are fixed points of the maps; the rest is style.
  PathStyle w1{{{0.71, -3.2}, {-0.15, -3.06}}, {-0.827, -2.625}, {-0.15, 203.14}, 1.85, 0.35, 5, 0.12, 0.85, 210};
  PathStyle w2{{}, {0.3646, -1.73}, {0.3229, 558.36}, 1.2, 0.5, 7, 0.35, 1.25, 573};
  PathStyle w3{{}, {0.95, -3.37}, {0.39, 274.28}, 1.7, 0.4, 6, 0.15, 0.9, 288.42209};
  PathStyle w4{{}, {0.099, -0.373}, {0.26, 303.76}, 1.6, 0.45, 4, 0.2, 0.95, 314.46};
  PathStyle w5{{}, {-0.74, -1.77}, {0.83, 452.63}, 1.35, 0.5, 8, 0.3, 1.1, 463};
  PathStyle w7{{}, {0.753, -1.77}, {-0.27, 447.85}, 1.4, 0.4, 5, 0.3, 1.1, 463};
  return {w1, w2, w3, w4, w5, w7};
}
}  // namespace

bool BuildMapPositions(std::vector<MapPoint>* out, std::string* why) {
  auto styles = Styles();
  std::vector<std::vector<MapPoint>> own;
  for (size_t i = 0; i < styles.size(); ++i) own.push_back(BuildWorld(styles[i], styles[i].from.x > 0.05 || i == 0));
  // Worlds 6 and 9 walk world 4's path again, world 8 world 5's, world 10 world 7's.
  const int source[10] = {0, 1, 2, 3, 4, 3, 5, 4, 3, 5};
  out->clear();
  for (int w = 0; w < 10; ++w) {
    const auto& pts = own[source[w]];
    const PathStyle& st = styles[source[w]];
    for (const MapPoint& p : pts) {
      if (p.x < kMinX || p.x > kMaxX || p.y >= st.cameraLimit) {
        if (why) *why = "world " + std::to_string(w + 1) + " leaves its bounds";
        return false;
      }
    }
    out->insert(out->end(), pts.begin(), pts.end());
  }
  for (int w = 1; w <= 10; ++w) {
    Spacing s = WorldSpacing(*out, w);
    if (s.consecutive < kMinStep || s.any < kMinGap) {
      char buf[128];
      std::snprintf(buf, sizeof buf, "world %d buttons too close: %.3f / %.3f", w, s.consecutive, s.any);
      if (why) *why = buf;
      return false;
    }
  }
  return true;
}

Spacing WorldSpacing(const std::vector<MapPoint>& p, int world) {
  Spacing s{1e9, 1e9};
  const int b = (world - 1) * kPerWorld;
  for (int i = b; i < b + kPerWorld; ++i) {
    if (i + 1 < b + kPerWorld) s.consecutive = std::min(s.consecutive, Dist(p[i], p[i + 1]));
    for (int j = i + 2; j < b + kPerWorld; ++j) {
      if (p[j].y - p[i].y > kMinGap) break;  // y rises, so nothing further can be closer
      s.any = std::min(s.any, Dist(p[i], p[j]));
    }
  }
  s.any = std::min(s.any, s.consecutive);
  return s;
}

std::string MapPositionsCsv(const std::vector<MapPoint>& points) {
  auto fmt = [](double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    std::string s = buf;
    return s == "-0.0000" ? std::string("0.0000") : s;
  };
  std::string out = "level,x,y\n";
  for (size_t i = 0; i < points.size(); ++i)
    out += std::to_string(i + 1) + "," + fmt(points[i].x) + "," + fmt(points[i].y) + "\n";
  return out;
}

}  // namespace levelgen

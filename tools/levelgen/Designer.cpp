#include "Designer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Patterns.h"
#include "Predict.h"
#include "Rules.h"
#include "Shapes.h"

namespace levelgen {

namespace {
constexpr int kCandidates = 24;   // designs made per round
constexpr int kRounds = 4;        // rounds before an off-target design is accepted
constexpr int kMoveFills = 64;    // random fills tried per design
constexpr double kMinMoveRate = 0.9;

constexpr double kByRate = 0.97;
bool ByRate(int level, const Target& t) { return level > 60 && t.winRate < kByRate; }

void Push(std::deque<std::string>& q, const std::string& s) {
  q.push_front(s);
  if (q.size() > 5) q.pop_back();
}

int RecentIndex(const std::deque<std::string>& q, const std::string& s) {
  for (size_t i = 0; i < q.size(); ++i)
    if (q[i] == s) return static_cast<int>(i);
  return -1;
}

// Theme families: a world leans on its own kind of outline.
double FamilyWeight(int world, Family f) {
  switch (world) {
    case 4: return f == Family::Islands ? 3.0 : 1.0;
    case 6: return f == Family::Frame ? 3.0 : 1.0;
    case 7: return f == Family::Diagonal ? 3.0 : 1.0;
    case 9: return f == Family::Islands || f == Family::Diagonal ? 1.8 : 1.0;
    default: return 1.0;
  }
}

template <class T> const T& PickWeighted(const std::vector<T>& items, const std::vector<double>& w, Rng& rng) {
  double total = 0;
  for (double v : w) total += v;
  double r = rng.Unit() * total;
  for (size_t i = 0; i < items.size(); ++i) {
    if (r < w[i]) return items[i];
    r -= w[i];
  }
  return items.back();
}

int TypeFor(int grade, int lift, int maxType) {
  if (grade <= 0) return 1;
  return 1 + std::clamp(grade + lift, 1, maxType - 1);
}

// Applies layer grades to a plain board.
void ApplyLayers(Board& b, const Grade& g, int lift, int maxType) {
  for (int x = 0; x < kW; ++x)
    for (int y = 0; y < kH; ++y)
      if (b.IsCell(x, y)) b.SetType(x, y, TypeFor(g[x][y], lift, maxType));
}

int Chosen(const Grade& g) {
  int n = 0;
  for (auto& c : g)
    for (int v : c) n += v > 0;
  return n;
}

// Keeps whole mirror pairs, deepest first, until about `want` cells are chosen.
Grade Trim(const Grade& g, int want, Rng& rng) {
  Grade out{};
  int have = 0;
  for (const Orbit& o : Orbits(g, rng)) {
    int size = static_cast<int>(o.size());
    if (have >= want) break;
    if (have + size > want && (have + size - want) > (want - have)) continue;
    for (auto [x, y] : o) out[x][y] = g[x][y];
    have += size;
  }
  return out;
}

// The layer pattern and its depth that come nearest the wanted number of breaks.
struct LayerChoice {
  Pattern pattern;
  Grade grade{};
  int lift = 0;
  int breaks = 0;
};

bool ChooseLayers(const Mask& mask, const Target& t, Pattern p, int maxLift, Rng& rng, LayerChoice* out) {
  bool found = false;
  int bestGap = std::numeric_limits<int>::max();
  for (int param = 0; param < PatternParams(p); ++param) {
    Grade g = MakePattern(p, mask, param, rng);
    if (Chosen(g) == 0) continue;
    for (int lift = -1; lift <= maxLift; ++lift) {
      int breaks = 0;
      for (int x = 0; x < kW; ++x)
        for (int y = 0; y < kH; ++y) breaks += TypeFor(g[x][y], lift, t.maxType) - 1;
      int gap = std::abs(breaks - t.breaks);
      if (gap < bestGap || (gap == bestGap && rng.Chance(0.5))) {
        bestGap = gap;
        *out = {p, g, lift, breaks};
        found = true;
      }
    }
  }
  return found;
}

// Ice goes on the chosen cells; a plain lesson keeps it off layered cells.
int PlaceIce(Board& b, const Target& t, Rng& rng, std::string* name) {
  static const Pattern kIcePatterns[] = {Pattern::Rows,     Pattern::Columns, Pattern::Border, Pattern::Corners,
                                 Pattern::Chevrons, Pattern::Checker, Pattern::Diagonals, Pattern::Top,
                                 Pattern::Bottom,   Pattern::CentreBlock, Pattern::Diamond, Pattern::Stripes};
  const Mask mask = CellMask(b);
  // "cover": ice right on the layered cells, or "ring": on the plain cells beside them.
  int kind = rng.Below(14);
  Grade g{};
  if (kind >= 12 && t.iceOnLayers) {
    bool cover = kind == 12;
    *name = cover ? "cover" : "ring";
    for (int x = 0; x < kW; ++x)
      for (int y = 0; y < kH; ++y) {
        if (!b.IsCell(x, y)) continue;
        bool layered = b.Type(x, y) >= 2;
        bool beside = false;
        const int d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (auto& s : d)
          if (b.IsCell(x + s[0], y + s[1]) && b.Type(x + s[0], y + s[1]) >= 2) beside = true;
        g[x][y] = cover ? layered : (!layered && beside);
      }
  } else {
    Pattern p = kIcePatterns[rng.Below(12)];
    *name = PatternName(p);
    int best = std::numeric_limits<int>::max();
    for (int param = 0; param < PatternParams(p); ++param) {
      Grade c = MakePattern(p, mask, param, rng);
      int gap = std::abs(Chosen(c) - t.ice);
      if (Chosen(c) > 0 && gap < best) best = gap, g = c;
    }
  }
  auto allowed = [&](Grade& c) {
    for (int x = 0; x < kW; ++x)
      for (int y = 0; y < kH; ++y)
        if (c[x][y] && (!b.IsCell(x, y) || !b.HasNeighbourCell(x, y) || (!t.iceOnLayers && b.Type(x, y) >= 2)))
          c[x][y] = 0;
  };
  allowed(g);
  // Too little: join a second figure to the first.
  if (Chosen(g) < t.ice * 3 / 4) {
    Pattern p = kIcePatterns[rng.Below(12)];
    Grade extra = MakePattern(p, mask, rng.Below(PatternParams(p)), rng);
    allowed(extra);
    for (int x = 0; x < kW; ++x)
      for (int y = 0; y < kH; ++y) g[x][y] = std::max(g[x][y], extra[x][y]);
    *name += "+" + std::string(PatternName(p));
  }
  if (Chosen(g) > t.ice + t.ice / 3) g = Trim(g, t.ice, rng);
  int n = 0;
  for (int x = 0; x < kW; ++x)
    for (int y = 0; y < kH; ++y)
      if (g[x][y]) b.SetEffect(x, y, kIce), ++n;
  return n;
}

// Locks sit low, never on a column's top cell, so every column still fills from above.
int PlaceLocks(Board& b, const Target& t, Rng& rng, std::string* name) {
  static const Pattern kLockPatterns[] = {Pattern::Bottom, Pattern::Columns, Pattern::CentreBlock,
                                   Pattern::Corners, Pattern::Scatter, Pattern::Rows, Pattern::Checker};
  Pattern p = kLockPatterns[rng.Below(7)];
  *name = PatternName(p);
  const Mask mask = CellMask(b);
  Grade g = MakePattern(p, mask, rng.Below(PatternParams(p)), rng);
  Grade ok{};
  for (int x = 0; x < kW; ++x) {
    int top = -1;
    for (int y = 0; y < kH; ++y)
      if (b.IsCell(x, y)) top = y;
    for (int y = 0; y < kH; ++y) {
      ok[x][y] = b.IsCell(x, y) && y <= t.lockTopRow && y != top && b.HasNeighbourCell(x, y) &&
                 b.Effect(x, y) == 0 && (t.lockOnLayers || b.Type(x, y) == 1);
      if (!ok[x][y]) g[x][y] = 0;
    }
  }
  g = Trim(g, t.locks, rng);
  // Too few where the pattern points: top up from the lowest free places, mirror pairs kept.
  int have = Chosen(g);
  if (have < t.locks) {
    Grade spare{};
    for (int x = 0; x < kW; ++x)
      for (int y = 0; y < kH; ++y) spare[x][y] = ok[x][y] && !g[x][y] ? kH - y : 0;
    for (const Orbit& o : Orbits(spare, rng)) {
      int size = static_cast<int>(o.size());
      if (have >= t.locks || have + size > t.locks + 1) continue;
      for (auto [x, y] : o) g[x][y] = 1;
      have += size;
    }
  }
  int n = 0;
  for (int x = 0; x < kW; ++x)
    for (int y = 0; y < kH; ++y)
      if (g[x][y]) b.SetEffect(x, y, kLock), ++n;
  return n;
}

// Clear figures are preferred; a scatter is used sparingly, islands only where there are islands.
Pattern PickLayerPattern(const Shape& shape, const Mask& mask, int world, const Recent& recent, Rng& rng) {
  static const double kWeights[kPatternCount] = {1.0, 1.0, 1.0, 0.8, 0.8, 0.8, 1.0, 0.5,
                                                 0.8, 0.6, 0.7, 0.7, 0.9, 2.0, 0.25};
  std::vector<Pattern> all;
  std::vector<double> w;
  for (int i = 0; i < kPatternCount; ++i) {
    Pattern p = static_cast<Pattern>(i);
    double v = kWeights[i];
    if (p == Pattern::Island && IslandCount(mask) < 2) v = 0;
    if ((p == Pattern::Stripes || p == Pattern::Diagonals) && (shape.family == Family::Diagonal || world == 7)) v *= 3;
    if (RecentIndex(recent.layers, PatternName(p)) == 0) v *= 0.2;
    all.push_back(p);
    w.push_back(v);
  }
  return PickWeighted(all, w, rng);
}

struct Candidate {
  Design design;
  double score = 0;
  bool onTarget = false;  // layers, ice and locks all near what the level asks for
  double moveRate = -1;   // measured only when needed
};
// One design from a random outline and patterns; false when it breaks a rule.
bool MakeCandidate(int level, const Target& target, const std::vector<const Shape*>& pool,
                   const std::vector<double>& weights, const Recent& recent, Rng& rng, Candidate* c) {
  const int world = (level - 1) / kWorldSize + 1;
  const Shape& shape = *PickWeighted(pool, weights, rng);
  bool flipped = shape.flips && rng.Chance(0.5);
  bool mirrored = shape.mirrors && rng.Chance(0.5);
  Board b = ShapeBoard(shape, flipped, mirrored);
  const Mask mask = CellMask(b);
  // Blockers scale with the room the outline leaves: a small board gets fewer of them.
  Target t = target;
  const double room = std::min(1.0, b.Cells() / 52.0);
  t.ice = static_cast<int>(std::lround(target.ice * room));
  t.locks = static_cast<int>(std::lround(target.locks * room));
  // Where the curve asks for losses, the layers are raised until the outline comes down to the
  // wanted win rate; above kByRate the estimate cannot tell levels apart, so the curve's count stands.
  const bool byRate = ByRate(level, t);
  // Ice on thin bars takes away most first moves: such an outline carries half as much.
  if (shape.thin) t.ice /= 2;
  if (byRate)
    t.breaks = std::max(t.breaks, BreaksFor(shape.name, b.Cells(), t.winRate, t.ice, t.locks, b.Cells() * (t.maxType - 1)));

  Pattern lp = PickLayerPattern(shape, mask, world, recent, rng);
  LayerChoice lc;
  if (!ChooseLayers(mask, t, lp, byRate ? 2 : 1, rng, &lc)) return false;
  ApplyLayers(b, lc.grade, lc.lift, t.maxType);
  std::string layerName = PatternName(lp);
  // Harder levels add an accent: a second pattern one layer deeper over part of the first.
  if (t.maxType >= 3 && b.Breaks() < t.breaks * 0.8 && rng.Chance(0.3 + 0.5 * t.difficulty)) {
    static const Pattern kAccents[] = {Pattern::CentreBlock, Pattern::Diagonals, Pattern::Corners,
                                       Pattern::Diamond, Pattern::Rows};
    Pattern ap = kAccents[rng.Below(5)];
    Grade a = MakePattern(ap, mask, rng.Below(std::min(2, PatternParams(ap))), rng);
    Board withAccent = b;
    for (int x = 0; x < kW; ++x)
      for (int y = 0; y < kH; ++y)
        if (a[x][y] && b.IsCell(x, y)) withAccent.SetType(x, y, std::min(t.maxType, b.Type(x, y) + 1));
    if (std::abs(withAccent.Breaks() - t.breaks) < std::abs(b.Breaks() - t.breaks)) {
      b = withAccent;
      layerName += "+" + std::string(PatternName(ap));
    }
  }
  // A level that asks for more layers than the pattern gives deepens the whole outline, mirror
  // pair by mirror pair, the pattern's cells first, until it is near the wanted count.
  if (byRate && b.Breaks() < t.breaks * 0.85) {
    for (int round = 0; round < 3 && b.Breaks() < t.breaks * 0.95; ++round) {
      Grade order{};
      for (int x = 0; x < kW; ++x)
        for (int y = 0; y < kH; ++y)
          if (b.IsCell(x, y) && b.Type(x, y) < t.maxType) order[x][y] = b.Type(x, y);
      for (const Orbit& o : Orbits(order, rng)) {
        if (b.Breaks() >= t.breaks) break;
        for (auto [x, y] : o) b.SetType(x, y, b.Type(x, y) + 1);
      }
    }
    layerName += "+deep";
  }
  if (b.Layered() == 0) return false;

  Design& d = c->design;
  d.outline = shape.name;
  d.shape = shape.name + std::string(flipped ? " flipped" : "") + (mirrored ? " mirrored" : "");
  d.layers = layerName;
  int ice = t.ice > 0 ? PlaceIce(b, t, rng, &d.ice) : 0;
  int locks = t.locks > 0 ? PlaceLocks(b, t, rng, &d.locks) : 0;
  d.board = b;
  if (!KeepsRules(b, nullptr) || Figures(b).emptyStart > t.maxEmptyStart) return false;

  // How much easier than wanted the board is, in log-odds.
  const double tooEasy = byRate ? std::max(0.0, Logit(PredictedWinRate(shape.name, b)) - Logit(t.winRate)) : 0;
  c->onTarget = std::abs(b.Breaks() - t.breaks) <= std::max(3, t.breaks / 4) && tooEasy <= 0.35 &&
                std::abs(ice - t.ice) <= std::max(2, t.ice / 3) && std::abs(locks - t.locks) <= 1;
  double score = 2.0 * std::abs(b.Breaks() - t.breaks) / std::max(t.breaks, 4) + 3.0 * tooEasy +
                 0.6 * std::abs(ice - t.ice) / std::max(t.ice, 2) + 0.8 * std::abs(locks - t.locks) +
                 0.3 * std::abs(shape.complexity - t.complexity);
  if (RecentIndex(recent.shapes, shape.name) == 0) score += 1.0;
  if (RecentIndex(recent.layers, layerName) == 0) score += 0.6;
  c->score = score + rng.Unit() * 0.05;
  return true;
}
}  // namespace

void Recent::Add(const Design& d) {
  Push(shapes, d.outline);
  Push(layers, d.layers);
}

// Outlines whose generated ordinary levels scatter widest around the estimate (worlds 7-10, two
// map sets of 8 seeds: 0.16-0.25 in win rate beyond the seeds' own spread, against 0-0.1 for the
// rest). An ordinary level drawn on one of them is often as hard as the hard level of its ten, so
// they are kept for the hard levels.
bool Scattered(const std::string& outline) {
  static const char* const kNames[] = {"trellis", "cross", "branches", "vines", "twin cross", "x", "twin eyes", "canopy"};
  for (const char* n : kNames)
    if (outline == n) return true;
  return false;
}

bool DesignLevel(int level, const Target& t, uint64_t seed, const Recent& recent, Design* out) {
  Rng rng(MixSeed(seed, static_cast<uint64_t>(level)));
  const int world = (level - 1) / kWorldSize + 1;
  const auto& shapes = AllShapes();
  const int minComplexity = t.complexity >= 1 && level <= 60 ? 1 : std::max(0, t.complexity - 2);
  const bool hard = level > 60 && (level - 1) % 10 == 9;

  std::vector<const Shape*> pool;
  std::vector<double> weights;
  for (const Shape& s : shapes) {
    if (s.thin && !ByRate(level, t)) continue;
    double w = 1.0 / (1.0 + 1.5 * std::abs(s.complexity - t.complexity)) * FamilyWeight(world, s.family);
    if (!ByRate(level, t)) {
      if (s.complexity > t.maxComplexity || s.complexity < minComplexity) continue;
    } else {
      // An outline that stays too easy even at its full depth, or far too hard with one layer, is
      // a poor pick.
      int cells = ShapeBoard(s, false, false).Cells();
      double deepest = PredictedWinRate(s.name, cells, cells * (t.maxType - 1), t.ice, t.locks);
      double lightest = PredictedWinRate(s.name, cells, cells / 3, t.ice, t.locks);
      if (deepest > t.winRate + 0.02 || lightest < t.winRate - 0.02) w *= 0.02;
    }
    if (level > 60 && !hard && Scattered(s.name)) w *= 0.05;
    int r = RecentIndex(recent.shapes, s.name);
    if (r >= 0) w *= r == 0 ? 0.05 : 0.3;
    pool.push_back(&s);
    weights.push_back(w);
  }
  if (pool.empty()) return false;

  // Designs near the target are preferred; the best of them that also plays well is taken.
  std::vector<Candidate> found;
  Rng fills(MixSeed(seed ^ 0x5EED, static_cast<uint64_t>(level)));
  auto plays = [&](Candidate& c) {
    if (c.moveRate < 0) c.moveRate = MoveRate(c.design.board, kMoveFills, fills);
    c.design.moveRate = c.moveRate;
    return c.moveRate >= kMinMoveRate;
  };
  for (int round = 0; round < kRounds; ++round) {
    for (int made = 0, attempt = 0; made < kCandidates && attempt < kCandidates * 8; ++attempt) {
      Candidate c;
      if (MakeCandidate(level, t, pool, weights, recent, rng, &c)) found.push_back(c), ++made;
    }
    std::stable_sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.score < b.score; });
    for (Candidate& c : found)
      if (c.onTarget && plays(c)) {
        *out = c.design;
        return true;
      }
  }
  for (Candidate& c : found)
    if (plays(c)) {
      *out = c.design;
      return true;
    }
  return false;
}

Board ClassicBoard() {
  Board b;
  for (auto& col : b.code) col.fill(1);
  return b;
}

}  // namespace levelgen

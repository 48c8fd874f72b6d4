/*
 * Turns CSV text into one position per level, indexed by level minus 1. Load fetches the text;
 * Parse marks which levels got a usable row, then checks world by world. One missing level
 * discards all of that world's rows in favour of Fallback, so table rows and computed path never
 * mix within a world.
 */
#include "progress/MapPosTable.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/engine/Log.h"
#include "platform/res/Resources.h"
#include "progress/Worlds.h"

namespace MapPosTable {

namespace {

constexpr int kLevels = Worlds::kCount * Worlds::kLevelsPerWorld;

// Accepts s only if strtof consumes all of it, so "12x" fails; strtof also reads "inf" and "nan",
// which isfinite turns away.
bool ReadFloat(const std::string& s, float& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  return end == s.c_str() + s.size() && std::isfinite(out);
}

}  // namespace

Vector2 Fallback(int level) {
  // OfLevel gives 0 outside 1 to 5000; the max keeps the kLimitCamera index from going negative.
  const int w = std::max(1, Worlds::OfLevel(level));
  const int k = level - Worlds::FirstLevel(w);
  const float top = Worlds::kLimitCamera[w - 1] - 4.f;
  // k runs from 0 to 499 within a world, so y climbs from -3.2 to top: level 1 sits at (0, -3.2),
  // level 500 at height 206.
  return {1.8f * std::sin(static_cast<float>(k) * 0.45f), -3.2f + static_cast<float>(k) * (top + 3.2f) / 499.f};
}

std::vector<Vector2> Parse(const std::string& text, std::vector<int>* bad) {
  std::vector<Vector2> pos(kLevels);
  std::vector<bool> have(kLevels, false);
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (lineNo == 1 && line.rfind("level", 0) == 0) continue;
    if (line.empty()) continue;
    std::istringstream row(line);
    std::string a, b, c, extra;
    std::getline(row, a, ',');
    std::getline(row, b, ',');
    std::getline(row, c, ',');
    float lv = 0.f;
    Vector2 p;
    // Buttons far outside the path's band would leave a world's camera; such a row is no row.
    if (std::getline(row, extra, ',') || !ReadFloat(a, lv) || !ReadFloat(b, p.x) || !ReadFloat(c, p.y) ||
        lv != std::floor(lv) || lv < 1 || lv > kLevels || std::fabs(p.x) > 10.f || p.y < -10.f || p.y > 600.f)
      continue;
    const int i = static_cast<int>(lv) - 1;
    // When a level appears twice, the later usable row wins.
    pos[i] = p;
    have[i] = true;
  }
  for (int w = 1; w <= Worlds::kCount; ++w) {
    int missing = 0;
    for (int l = Worlds::FirstLevel(w); l <= Worlds::LastLevel(w); ++l) missing += have[l - 1] ? 0 : 1;
    if (missing == 0) continue;
    Log::Warn("map positions: world " + std::to_string(w) + " lacks " + std::to_string(missing) +
              " readable rows; using a plain path");
    if (bad) bad->push_back(w);
    for (int l = Worlds::FirstLevel(w); l <= Worlds::LastLevel(w); ++l) pos[l - 1] = Fallback(l);
  }
  return pos;
}

std::vector<Vector2> Load() {
  std::string text;
  if (auto path = Resources::Find("mappos.csv")) {
    std::ifstream in(*path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
  } else {
    Log::Warn("map positions: mappos.csv not found");
  }
  // Without the file text is empty, so every world falls back.
  return Parse(text);
}

}  // namespace MapPosTable

#pragma once
// The climbing paths the level buttons follow on the ten world maps.
#include <string>
#include <vector>

namespace levelgen {

struct MapPoint {
  double x, y;
};

/// Positions of levels 1 … 5000, in map units; false (with `why`) if a path breaks its bounds.
bool BuildMapPositions(std::vector<MapPoint>* out, std::string* why);

/// The table as shipped: header "level,x,y", then one row per level, four decimals.
std::string MapPositionsCsv(const std::vector<MapPoint>& points);

/// Closest distances inside one world: between consecutive buttons and between any two.
struct Spacing {
  double consecutive, any;
};
Spacing WorldSpacing(const std::vector<MapPoint>& points, int world);

}  // namespace levelgen

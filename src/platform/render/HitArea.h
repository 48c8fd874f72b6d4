#pragma once
// A 2D hit area, box or circle, around its object's position. The pointer system presses the
// topmost one under the pointer; Physics2D answers point tests in world units.
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

class HitArea final : public Component {
 public:
  HitArea();
  ~HitArea() override;

  enum class Shape { Box, Circle };
  /// Default box.
  Shape shape = Shape::Box;
  /// Box size in local units (scaled with the object). Default 1 × 1.
  Vector2 size{1.f, 1.f};
  /// Circle radius in local units (scaled by the larger of the object's x/y scales). Default 0.5.
  float radius = 0.5f;
  /// Centre relative to the object, in local units. Default none.
  Vector2 offset;
  /// Sorting layer for the point test when the object draws nothing: "" takes the object's
  /// sprite renderer's layer and order, or "Default" without one. Default "".
  std::string sortingLayer;
  /// Order inside that layer, used with `sortingLayer`. Default 0.
  int sortingOrder = 0;

  /// Whether a world point lies inside (ignores the enabled flag).
  bool OverlapPoint(Vector2 world) const;

 private:
  size_t listed_ = 0;  // place in the list of every hit area
};

namespace Physics2D {
/// The topmost active, enabled hit area under a world point (nearest in draw order), or nullptr.
HitArea* OverlapPoint(Vector2 world);
/// Every active, enabled hit area under the point, nearest first.
std::vector<HitArea*> OverlapPointAll(Vector2 world);
}  // namespace Physics2D

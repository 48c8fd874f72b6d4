#pragma once
// Fits the main camera's height to the screen's shape when created: the map and play tables
// give the half-height at points of width / height, linear in between, clamped at the ends.
#include <vector>

#include "platform/engine/Component.h"

class CameraResolution : public Component {
 public:
  CameraResolution();
  std::vector<float> XMap, YMap, XPlay, YPlay;

  void Awake() override;
  /// The half-height for ratio r in tables X, Y.
  static float Lookup(const std::vector<float>& X, const std::vector<float>& Y, float r);
};

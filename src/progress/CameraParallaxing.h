#pragma once
// Moves the map's decoration layers against the camera, each a little faster than the one
// behind it, so the map has depth while it scrolls.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

class CameraParallaxing : public Component {
 public:
  std::vector<Ref<GameObject>> backgrounds;
  /// One per layer: 1, 3, 5 … (set when started).
  std::vector<float> parallaxScales;
  /// Divides every layer's move. Set in the scene.
  float smoothing = 10.f;
  Vector3 previousCameraPosition;

  void Start() override;
  void LateUpdate() override;
};

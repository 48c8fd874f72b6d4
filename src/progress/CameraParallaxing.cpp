/*
 * Shifts background layers vertically by the camera's movement since the previous frame, in
 * proportion to each layer's place in the list.
 */
#include "progress/CameraParallaxing.h"

void CameraParallaxing::Start() {
  previousCameraPosition = transform->position();
  parallaxScales.assign(backgrounds.size(), 0.f);
  for (size_t i = 0; i < backgrounds.size(); ++i) parallaxScales[i] = 2.f * static_cast<float>(i) + 1.f;
}

void CameraParallaxing::LateUpdate() {
  const Vector3 cam = transform->position();
  if (smoothing != 0.f)
    for (size_t i = 0; i < backgrounds.size() && i < parallaxScales.size(); ++i)
      if (GameObject* bg = backgrounds[i].get()) {
        Vector3 p = bg->transform.localPosition;
        // If the camera rises by 1 with smoothing 10, the second layer (scale 3) sinks by 0.3.
        p.y += (previousCameraPosition.y - cam.y) * parallaxScales[i] / smoothing;
        bg->transform.localPosition = p;
      }
  // Updated even when smoothing is 0, so turning it on later causes no jump.
  previousCameraPosition = cam;
}

#include "scenes/PlayCameraFit.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"

void PlayCameraFit::Awake() { Fit(); }

void PlayCameraFit::Update() { Fit(); }

void PlayCameraFit::Fit() {
  Camera* cam = GetComponent<Camera>();
  if (!cam) return;
  const float aspect = cam->aspect();
  cam->orthographicSize = aspect > 0.f ? std::max(baseSize, halfWidth / aspect) : baseSize;
}

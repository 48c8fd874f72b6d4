#include "scenes/PlayCameraFit.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"

void PlayCameraFit::Awake() {
  baseY_ = transform->localPosition.y;
  Fit();
}

void PlayCameraFit::Update() { Fit(); }

void PlayCameraFit::LateUpdate() { Fit(); }

void PlayCameraFit::Fit() {
  Camera* cam = GetComponent<Camera>();
  if (!cam) return;
  const float aspect = cam->aspect();
  const float size = aspect > 0.f ? std::max(baseSize, halfWidth / aspect) : baseSize;
  // Pixels from the view's top down to the board's lower edge, and the strip to give up.
  const float h = static_cast<float>(Screen::height);
  const float reach = (baseY_ + size - boardBottom) * h / (2.f * size);
  const float inset = std::clamp(Screen::bottomInset, 0.f, 0.25f * h);
  const float squeeze = reach > 2.f * inset ? (reach - inset) / reach : 1.f;
  cam->orthographicSize = size / squeeze;
  Vector3 p = transform->localPosition;
  p.y = baseY_ + size - cam->orthographicSize;  // the top of the view stays where it was
  transform->localPosition = p;
}

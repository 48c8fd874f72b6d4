#include "scenes/PlayCameraFit.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"

namespace {
bool SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
}  // namespace

void PlayCameraFit::Awake() {
  baseY_ = transform->localPosition.y;
  Fit();
}

void PlayCameraFit::Update() { Fit(); }

void PlayCameraFit::LateUpdate() { Fit(); }

void PlayCameraFit::Fit() {
  Camera* cam = GetComponent<Camera>();
  if (!cam) return;
  // The same inputs give the same fit: while the camera still holds what it wrote, there is
  // nothing to do (compared bit for bit, so a signed zero or NaN counts as a change).
  const Inputs in{Screen::width, Screen::height, Screen::bottomInset, baseSize, halfWidth, boardBottom, baseY_};
  if (fitted_ && std::memcmp(&in, &fitFrom_, sizeof in) == 0 && SameBits(cam->orthographicSize, fitSize_) &&
      SameBits(transform->localPosition.y, fitY_))
    return;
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
  fitted_ = true;
  fitFrom_ = in;
  fitSize_ = cam->orthographicSize;
  fitY_ = p.y;
}

/*
 * Keeps track of the awake cameras and which of them is main, and converts between screen pixels
 * and world units. Both conversions measure from the screen's centre, which sits at the camera's
 * position, and share one scale.
 */
#include "platform/render/Camera.h"

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"

namespace {
// Every awake camera, so the main role can pass on when the main camera goes.
std::vector<Camera*>& Cameras() {
  static std::vector<Camera*> list;
  return list;
}
}  // namespace

void Camera::Awake() {
  Cameras().push_back(this);
  // A tagged camera takes over even when another is already main.
  if (!main || gameObject->tag == "MainCamera") main = this;
}

void Camera::OnDestroy() {
  auto& list = Cameras();
  // Removed before the handover below, so this camera cannot be chosen again.
  std::erase(list, this);
  if (main != this) return;
  main = nullptr;
  for (Camera* c : list)
    if (c->gameObject->tag == "MainCamera") { main = c; return; }
  if (!list.empty()) main = list.front();
}

float Camera::aspect() const {
  return Screen::height > 0 ? static_cast<float>(Screen::width) / static_cast<float>(Screen::height) : 1.f;
}

float Camera::pixelsPerUnit() const {
  // A height of 1080 with size 5 gives 1080 / 10 = 108 pixels a unit.
  return orthographicSize > 0.f ? static_cast<float>(Screen::height) / (2.f * orthographicSize) : 1.f;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 px) const {
  Vector3 c = transform->position();
  float ppu = pixelsPerUnit();
  return {c.x + (px.x - Screen::width * 0.5f) / ppu, c.y + (px.y - Screen::height * 0.5f) / ppu, c.z + px.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  Vector3 c = transform->position();
  float ppu = pixelsPerUnit();
  return {(world.x - c.x) * ppu + Screen::width * 0.5f, (world.y - c.y) * ppu + Screen::height * 0.5f, world.z - c.z};
}

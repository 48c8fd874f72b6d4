#include "scenes/BackdropFit.h"

#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

void BackdropFit::LateUpdate() {
  Camera* cam = Camera::main;
  auto* sr = GetComponent<SpriteRenderer>();
  if (!cam || !sr || artAspect <= 0.f) return;
  const float viewH = 2.f * cam->orthographicSize, viewW = viewH * cam->aspect();
  // The smallest box of the art's shape around the view, with a hair to spare for rounding.
  float w = viewW, hgt = viewW / artAspect;
  if (hgt < viewH) {
    hgt = viewH;
    w = viewH * artAspect;
  }
  sr->size = {w * 1.01f, hgt * 1.01f};
  const Vector3 c = cam->transform->position();
  const Vector3 z = transform->position();
  transform->SetPosition({c.x, c.y, z.z});
}

#pragma once
// The orthographic camera: it looks along +z from its object's position and shows
// `orthographicSize` world units above and below its centre. Screen points are pixels with
// y upwards; the aspect follows Screen::width / Screen::height.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

class Camera final : public Component {
 public:
  /// The camera the renderer and the pointer use: set in Awake when tagged "MainCamera" or
  /// when none is set yet; cleared (or handed to another camera) when it goes away.
  inline static Camera* main = nullptr;
  /// Half the visible height in world units. Default 5.
  float orthographicSize = 5.f;
  /// Colour of the screen where nothing is drawn. Default dark blue-grey.
  Color backgroundColor = Color::Hex(0x141a2e);

  /// World point of a screen point; px.z is the distance in front of the camera.
  Vector3 ScreenToWorldPoint(Vector3 px) const;
  /// Screen point of a world point; z is the distance in front of the camera.
  Vector3 WorldToScreenPoint(Vector3 world) const;
  /// Width over height of the screen.
  float aspect() const;
  /// Screen pixels per world unit.
  float pixelsPerUnit() const;

  void Awake() override;
  void OnDestroy() override;
};

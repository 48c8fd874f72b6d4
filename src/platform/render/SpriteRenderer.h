#pragma once
// Draws one sprite (an SVG under resources/art, named by its file stem) with a colour and
// alpha, in a box of `size` world units centred on the pivot.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

class SpriteRenderer final : public Component {
 public:
  /// Art name ("jewel_0" is resources/art/jewel_0.svg); "" draws nothing. Default "".
  std::string sprite;
  /// Multiplies the art's colours; its alpha is the sprite's alpha. Default white.
  Color color = Color::White();
  /// Box in world units at scale 1. Default 1 × 1.
  Vector2 size{1.f, 1.f};
  /// Point of the box at the object's position, 0..1 from the bottom left. Default centre.
  Vector2 pivot{0.5f, 0.5f};
  /// Mirror the art horizontally / vertically. Default off.
  bool flipX = false;
  bool flipY = false;
  /// One of Renderer's sorting layers ("Background" … "Top"). Default "Default".
  std::string sortingLayer = "Default";
  /// Order inside the layer; larger draws later. Default 0.
  int sortingOrder = 0;

  /// The colour's alpha.
  float alpha() const { return color.a; }
  /// Sets the colour's alpha.
  void SetAlpha(float a) { color.a = a; }
};

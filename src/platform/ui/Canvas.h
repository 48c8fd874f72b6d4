#pragma once
// The root of a UI tree. Its rect is the screen measured in reference units (480 × 800 by
// default), scaled to the screen so the reference rect fits (or by matching width or height).
//
// Where a UI element's world position lies:
//  - ScreenOverlay: the canvas's world is the screen: one world unit is one pixel, origin at
//    the bottom-left corner, y up. Drawn over everything else.
//  - CameraSpace: the canvas sits planeDistance in front of Camera::main, covering its view, so
//    an element's transform.position() is the board point under it (effects can fly from a
//    jewel to a bar). Drawn in its sorting layer among the world's sprites.
// The canvas keeps its own transform and rect in step with the screen and the camera; it
// should be a root object.
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

class RectTransform;

class Canvas final : public Component {
 public:
  enum class Mode { ScreenOverlay, CameraSpace };
  /// How the reference size meets the screen: Expand fits the whole reference rect on screen;
  /// MatchWidthOrHeight blends the width and height ratios by matchWidthOrHeight.
  enum class ScaleMode { Expand, MatchWidthOrHeight };

  /// Default ScreenOverlay.
  Mode mode = Mode::ScreenOverlay;
  /// Default 480 × 800.
  Vector2 referenceResolution{480.f, 800.f};
  /// Default Expand.
  ScaleMode scaleMode = ScaleMode::Expand;
  /// 0 matches the width, 1 the height. Default 0.5.
  float matchWidthOrHeight = 0.5f;
  /// CameraSpace: world distance in front of the camera along +z. Default 10.
  float planeDistance = 10.f;
  /// CameraSpace: the sorting layer the canvas draws in. Default "UI".
  std::string sortingLayer = "UI";
  /// Order among canvases (and, in camera space, inside its layer). Default 0.
  int sortingOrder = 0;

  /// Screen pixels per reference unit.
  float scaleFactor() const;
  /// World units per reference unit (pixels in ScreenOverlay).
  float worldPerUnit() const;
  /// Whether elements map through the main camera (CameraSpace with a camera present).
  bool usesCamera() const;
  /// World point of a screen pixel (y up) in this canvas's world.
  Vector3 ScreenToCanvasWorld(Vector2 px) const;
  /// Screen pixel (y up) of a point of this canvas's world.
  Vector2 CanvasWorldToScreen(Vector3 world) const;
  /// Places the canvas and its rect for the current screen and camera.
  void UpdatePlacement();
  /// The canvas's own rect (added in Awake when missing).
  RectTransform* rect() const { return rect_; }
  /// The screen in reference units: the canvas rect's size.
  Vector2 size() const;
  /// Lays out the whole tree under the canvas (parents before children).
  void LayoutTree();

  /// The canvas an object belongs to: the topmost one at or above it (a canvas below another
  /// is laid out as a plain rect), or nullptr.
  static Canvas* Of(const GameObject* obj);
  /// Awake canvases that are roots of their UI trees, in draw order (back to front).
  static std::vector<Canvas*> RootsInDrawOrder();

  void Awake() override;
  void OnDestroy() override;

 private:
  // Lays out the children of `obj`, whose rect size and pivot are given, and everything below.
  static void LayoutChildren(GameObject* obj, Vector2 size, Vector2 pivot);
  RectTransform* rect_ = nullptr;
};

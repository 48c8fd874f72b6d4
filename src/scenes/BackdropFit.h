#pragma once
// Keeps a backdrop sprite covering the main camera's whole view, centred on it, at the art's
// own shape (cut at the edges, never squeezed), whatever size the window takes.
#include "platform/engine/Component.h"

class BackdropFit : public Component {
 public:
  /// Width over height of the art. Default 480 / 800.
  float artAspect = 0.6f;
  /// Just before drawing, so a resized window never shows an edge.
  void LateUpdate() override;
};

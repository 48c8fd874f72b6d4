#pragma once
// Turns the UI trees into draw commands: images and texts in hierarchy order (children over
// their parents), canvases in their draw order, scroll-area content clipped to its viewport.
#include <functional>

#include "platform/ui/UiGeometry.h"

class Canvas;
class GameObject;

namespace UiDraw {
/// Submits every canvas's commands to the renderer (its collector).
void Collect();

/// Visits the active objects of a canvas in draw order with the clip box that applies to each
/// (`clipped` false: none).
void Walk(Canvas& canvas, const std::function<void(GameObject&, bool clipped, const UiGeometry::Rect& clip)>& visit);
}  // namespace UiDraw

#pragma once
// The UI's pointer handling: each frame, right after input, the topmost UI element under the
// pointer takes a press; the press goes to the nearest element at or above it that handles
// presses (button, toggle, scroll bar) and a drag to the nearest that handles drags (scroll
// area, scroll bar). Hit areas of the world behind a UI element are not pressed.
#include <vector>

#include "platform/engine/Math.h"

class GameObject;

/// One pointer gesture as the handlers see it; positions are screen pixels, y up.
struct PointerEventData {
  Vector2 pressPosition;
  Vector2 position;
  /// Movement since the last call.
  Vector2 delta;
  bool dragging = false;
};

/// Implemented by the UI components that react to the pointer (alongside Component).
class UiPointerHandler {
 public:
  virtual ~UiPointerHandler() = default;
  /// Whether this element takes presses / drags now.
  virtual bool HandlesPress() const { return false; }
  virtual bool HandlesDrag() const { return false; }
  /// The pointer went down on the element (or a child without a handler of its own).
  virtual void OnUiPress(const PointerEventData&) {}
  /// The press ended: released (`inside` when over the element still) or cancelled by a drag.
  virtual void OnUiRelease(const PointerEventData&, bool inside) { (void)inside; }
  virtual void OnUiBeginDrag(const PointerEventData&) {}
  virtual void OnUiDrag(const PointerEventData&) {}
  virtual void OnUiEndDrag(const PointerEventData&) {}
};

namespace UI {
/// Whether a UI element under this pixel (y up) takes the pointer.
bool PointerOverUI(Vector2 px);
/// The topmost UI element under a pixel, or nullptr.
GameObject* RaycastTop(Vector2 px);
/// Every UI element under a pixel, topmost first.
std::vector<GameObject*> RaycastAll(Vector2 px);
/// This frame's pointer work (run by the pointer system after the input step).
void ProcessPointer();
/// Movement in pixels after which a press turns into a drag. Default 10 × the pixel ratio.
float DragThreshold();
/// Hooks the UI into the pointer system and the draw list; done by the first canvas.
void Install();
/// Forgets the gesture in progress.
void Reset();
}  // namespace UI

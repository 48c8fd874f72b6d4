#pragma once
// Sends the press and release of the pointer to the object whose hit area took the press,
// unless a UI element takes it first. Runs right after the frame's input step.
#include <functional>

#include "platform/engine/Math.h"

class GameObject;

namespace PointerSystem {
/// Set by the UI: whether a UI element under this pixel point (y up) takes the pointer.
/// Default none (nothing takes it).
extern std::function<bool(Vector2 px)> uiTakesPointer;
/// Set by the UI: its pointer work for the frame, run first in every Dispatch. Default none.
extern std::function<void()> uiFrame;
/// Set by the keyboard cursor: its work for the frame, run before the UI's. Default none.
extern std::function<void()> navFrame;
/// Dispatches this frame's press and release (the installed input hook calls this).
void Dispatch();
/// The object that took the current press, or nullptr.
GameObject* Pressed();
/// Forgets the current press.
void Reset();
}  // namespace PointerSystem

#pragma once
// The keyboard and controller cursor: arrows or the pad move a visible frame between what the
// pointer could press right now (UI buttons and toggles, the world's hit areas such as
// jewels), to the nearest one in that direction; Enter, Space or A taps it through the pointer,
// so every screen works without a mouse and the game sees the same taps. A mouse press hides
// it. The desktop installs it; bots and scenarios keep the bare pointer.
#include "platform/engine/Math.h"
#include "platform/ui/UiGeometry.h"

class GameObject;

namespace KeyCursor {
/// Hooks the cursor into the pointer system's frame and the draw list.
void Install();
void Uninstall();
/// One frame's work: applies this frame's cursor keys (the pointer system runs it).
void Frame();
/// What the cursor is on (nullptr when nothing is there).
GameObject* Target();
/// Whether the frame is drawn.
bool Visible();
/// The target's screen rectangle, pixels y up.
UiGeometry::Rect Box();
/// Hides the cursor and forgets its target (scene changes, tests).
void Reset();
}  // namespace KeyCursor

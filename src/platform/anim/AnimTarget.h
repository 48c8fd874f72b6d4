#pragma once
// How clips and tweens reach the properties they drive: positions go to a UI element's
// anchored position when it has a rect (its layout owns the transform), alpha to whichever
// graphic the object has (sprite renderer, UI image, UI text).
#include "platform/engine/Math.h"

class Component;
class GameObject;

namespace AnimTarget {
/// Local position (x, y from the anchored position on UI elements; z from the transform).
Vector3 LocalPosition(const GameObject& obj);
void SetLocalPosition(GameObject& obj, Vector3 p);
/// One axis (0 x, 1 y, 2 z) of the local position.
void SetLocalPositionAxis(GameObject& obj, int axis, float v);
/// The object's first graphic (sprite renderer, image or text), or nullptr.
Component* Graphic(const GameObject& obj);
/// Alpha of a graphic; 1 for anything else.
float Alpha(const Component* graphic);
/// Sets the alpha of a graphic; false when it is none.
bool SetAlpha(Component* graphic, float a);
}  // namespace AnimTarget

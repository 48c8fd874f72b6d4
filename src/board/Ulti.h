#pragma once
// Stateless board helpers: joining runs, the fall, the timed move clip, UI rectangles.
#include "board/JewelObj.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Routine.h"

class RectTransform;

/// A rectangle: corner (x, y) and size.
struct UIRect {
  float x = 0.f, y = 0.f, width = 0.f, height = 0.f;
};

class Ulti {
 public:
  /// l1 last to first, then bonus (when set), then l2 first to last; nothing de-duplicated.
  static JewelList ListPlus(const JewelList& l1, const JewelList& l2, Ref<JewelObj> bonus);
  /// The fall of a jewel to NewPos at `speed` units per second; the landing checks the jewel.
  /// A newer fall of the same jewel takes over from a running one.
  static Routine IEDrop(Ref<GameObject> obj, Vector2 NewPos, float speed);
  /// Moves obj (local x, y) to NewPos over `duration` with a one-shot "Moveto" clip.
  /// Only x and y of NewPos are used.
  static void MoveTo(GameObject* obj, Vector3 NewPos, float duration);
  /// The same without activating obj, holding local z at `z`.
  static void MoveTo(GameObject* obj, Vector3 NewPos, float duration, float z);
  /// The same starting from `startpos`.
  static void MoveTo(GameObject* obj, Vector3 startpos, Vector3 NewPos, float duration, float z);
  /// The same for a flight that only shows (a sprite nothing in play reads).
  static void FlyTo(GameObject* obj, Vector3 startpos, Vector3 NewPos, float duration, float z);
  /// Corner at the UI element's world position, size scaled by its world scale.
  static UIRect UIRectToScreenSpace(RectTransform* transform);
};

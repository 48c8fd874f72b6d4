#pragma once
// Opens a popup from its template on the popup canvas ("CanvasUIPopup").
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

class PopupOpener : public Component {
 public:
  /// The popup's template (set in the scene).
  Template popupPrefab;
  /// The popup canvas, found by name when the opener starts and again when it is gone.
  Ref<GameObject> m_canvas;

  void Start() override;
  /// Builds a copy of the template under the canvas and opens it; with `bIsPlaySound` the
  /// click sounds at the end of the frame. Returns the popup (nullptr without a canvas).
  GameObject* OpenPopup(bool bIsPlaySound = true);

 private:
  Routine ClickAtEndOfFrame();
};

#pragma once
// The map's rate menu: the first rate press asks for the in-app review, later ones open the
// store page.
#include "platform/engine/Component.h"

class ControlRate : public Component {
 public:
  /// Click, "RATE_COUNT" + 1, review or store page with its design event, hidden 0.1 s later.
  void ClickBtn_RateMapScene();
  /// Click, hidden.
  void ClickBtn_Close();

 private:
  void Hide();
  Routine HideLater();
};

#pragma once
// A screen's two cross-promotion buttons: the more-games list and the exit panel. Both panels
// belong to the screen; a panel the screen lacks, or an exit pool with nothing prepared,
// leaves the press without effect.
#include "platform/engine/Component.h"

class DemoControllerBtn : public Component {
 public:
  /// Opens the more-games panel.
  void OnClick_BtnMoreGame();
  /// Opens the exit panel.
  void OnClick_BtnAdsGame();
};

#pragma once
// Springs a panel open each time its overlay is shown (the overlay's "Panel" child tween).
#include "platform/engine/Component.h"

class PanelTween : public Component {
 public:
  void OnEnable() override;
};

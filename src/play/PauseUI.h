#pragma once
// The pause screen: hides the banner while it is open.
#include "platform/engine/Component.h"

class PauseUI : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
};

#pragma once
// Gives the play scene the background picture of the current level.
#include <string>
#include <vector>

#include "platform/engine/Component.h"

class SetBackground : public Component {
 public:
  /// Background sprites by background number.
  std::vector<std::string> Background;
  /// Sets the sprite renderer's sprite to Background[PLayerInfo::BACKGROUND].
  void Awake() override;
};

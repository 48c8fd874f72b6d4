#pragma once
// Gives a UI background a picture picked at random.
#include <string>
#include <vector>

#include "platform/engine/Component.h"

class BGManager : public Component {
 public:
  std::vector<std::string> m_arrSprites;
  /// Picks a sprite uniformly and sets it on the object's image.
  void Awake() override;
};

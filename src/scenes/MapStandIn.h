#pragma once
// Until the world maps exist: the map scene's start (clock running, progress loaded) and its
// back key, which goes home.
#include "platform/engine/Component.h"

class MapStandIn : public Component {
 public:
  void Update() override;
};

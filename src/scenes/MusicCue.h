#pragma once
// Starts a scene's music when the scene starts (the music player wakes with the scene, so it
// cannot be asked while the scene is being built).
#include "platform/engine/Component.h"

class MusicCue : public Component {
 public:
  /// 0 the menu music, 1 the play music. Default 0.
  int clip = 0;
  void Start() override;
};

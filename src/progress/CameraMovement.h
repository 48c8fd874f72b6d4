#pragma once
// The world map's camera. Only the entry status shared with the play scene lives here so far;
// the camera itself comes with the world maps.
#include "platform/engine/Component.h"

/// How the map is being entered.
enum eTypeMoveFrome {
  MOVE_FROM_HOME = 0,
  MOVE_FROME_PLAY_NEXT = 1,
  MOVE_FROME_MAP_SWITCH_NEXT = 2,
  MOVE_FROME_MAP_SWITCH_PER = 3,
};

class CameraMovement : public Component {
 public:
  /// The live map camera.
  inline static CameraMovement* mcamera = nullptr;
  /// How the next map build was entered; survives scene loads.
  inline static eTypeMoveFrome pStatusMoveFrom = MOVE_FROM_HOME;
  /// Written when the play scene returns to a map. Default −1.
  inline static int StarPointMoveIndex = -1;
};

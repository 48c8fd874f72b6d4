#pragma once
// The play scene: camera, board parents and controllers, the board's templates, selector,
// blocker, star arrival effect, hint button and hint-time offer; the play UI is added by
// BuildPlaySceneUI.

/// Builds "PlayScene" for PLayerInfo's mode and level.
void BuildPlayScene();

/// Where the board's cell (0, 0) sits in the world; cell (x, y) is this plus (x, y).
inline constexpr float kBoardOriginX = -3.f;
inline constexpr float kBoardOriginY = -4.3f;
/// Half the camera's visible height in board units (more on screens too narrow for the board).
inline constexpr float kPlayCameraSize = 7.f;

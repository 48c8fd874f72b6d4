/*
 * Turns an Escape press into a trip home, provided a controller exists.
 */
#include "scenes/MapStandIn.h"

#include "platform/input/Input.h"
#include "shell/ButtonActionController.h"

void MapStandIn::Update() {
  if (Input::GetKeyDown(KeyCode::Escape) && ButtonActionController::Click) ButtonActionController::Click->HomeScene();
}

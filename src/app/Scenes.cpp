#include "app/Scenes.h"

#include "app/PlaceholderScene.h"
#include "scenes/GameScenes.h"

void RegisterScenes() {
  RegisterPlaceholderScene();
  RegisterGameScenes();
}

#include "app/Scenes.h"

#include "platform/showcase/Showcase.h"
#include "scenes/GameScenes.h"

void RegisterScenes() {
  RegisterShowcase();
  RegisterGameScenes();
}

#include "app/Scenes.h"

#include "app/Showcase.h"
#include "scenes/GameScenes.h"

void RegisterScenes() {
  RegisterShowcase();
  RegisterGameScenes();
}

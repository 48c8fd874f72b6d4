#include "app/Scenes.h"

#include "app/PlaceholderScene.h"

void RegisterScenes() { RegisterPlaceholderScene(); }

#include "app/Scenes.h"

#include "platform/showcase/Showcase.h"

void RegisterScenes() { RegisterShowcase(); }

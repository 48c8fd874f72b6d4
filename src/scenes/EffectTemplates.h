#pragma once
// The board's effect templates in EffectSpawner's order, and the red-glass flash.
#include <vector>

#include "platform/engine/GameObject.h"

/// Templates by index: 0 crash flash … 14 flying clock (4 is a UI element: it must be made
/// under a canvas).
std::vector<Template> MakeEffectTemplates();

/// The red-glass flash over the whole screen: a UI image under `canvas` with its animator and
/// the glass switch. Returns the object.
GameObject* MakeRedGlass(GameObject* canvas);

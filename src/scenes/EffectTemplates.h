#pragma once
// The board's effect templates in EffectSpawner's order, and the red-glass flash.
#include <functional>
#include <vector>

#include "platform/engine/GameObject.h"

/// Templates by index: 0 crash flash … 14 flying clock (4 is a UI element: it must be made
/// under a canvas).
std::vector<Template> MakeEffectTemplates();

/// By the same index, the effects a run that draws nothing leaves unbuilt (the score popup, the
/// mini star and the particle star: pictures and a label only, with no hit area, no event and
/// nothing a UI raycast stops at), each with what it does instead.
std::vector<std::function<void()>> MakeUnseenEffects();

/// The red-glass flash over the whole screen: a UI image under `canvas` with its animator and
/// the glass switch. Returns the object.
GameObject* MakeRedGlass(GameObject* canvas);

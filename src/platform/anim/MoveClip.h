#pragma once
// The one-shot "Moveto" clip: an object's local x and y straight to a target over a duration,
// its animation player switching itself off when it arrives.
#include "platform/engine/Math.h"

class GameObject;

/// Plays "Moveto" on obj's animation player (added when missing) from `from` to `to`; with
/// `holdZ` the local z stays at `z` all the way. A `decor` move only shows (see AnimationClip::decor).
void PlayMoveClip(GameObject* obj, Vector3 from, Vector3 to, float duration, bool holdZ, float z, bool decor = false);

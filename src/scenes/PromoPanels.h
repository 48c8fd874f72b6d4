#pragma once
// Scene content of the cross-promotion panels: the more-games list, the exit panel, the
// result screens' promoted app, and the update button with its popup.
#include "platform/engine/Math.h"

class GameObject;

/// The more-games panel (hidden) on a canvas; returns its blocker.
GameObject* AddMoreGamePanel(GameObject* canvas);
/// The exit panel (hidden) on a canvas; returns its blocker.
GameObject* AddAdsGamePanel(GameObject* canvas);
/// The small promoted-app panel at `pos` under `parent`.
GameObject* AddAdsNativePanel(GameObject* parent, Vector2 pos);
/// The update button centred at `pos` from the canvas's top centre, and its popup (both hidden
/// until the check shows them).
void AddUpdateGame(GameObject* canvas, Vector2 pos);

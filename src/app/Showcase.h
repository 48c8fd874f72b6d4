#pragma once
// A scene that shows every piece of the engine's presentation at work: world sprites with hit
// areas and clips with events, UI text, images with horizontal and radial fills, buttons, a
// toggle pair, a scroll list with its bar, a popup opened by a tween over an input blocker,
// animator-driven stars and the synthesised sounds. Shown until the game's own scenes exist.

/// Registers the scene "Showcase".
void RegisterShowcase();

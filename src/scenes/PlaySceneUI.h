#pragma once
// The play scene's UI and play controllers: the camera-space canvas (bars, labels, buttons,
// captions, pause screen, revive offer, result screens), the background, and the objects of
// Timer, TimerUpdate, EffectSpawner (with its effect templates and red glass) and PLayerInfo.
class GameObject;

/// Called by the play scene's builder after the camera and the board parents exist.
/// `boardRoot`: parent of the board pieces (effects go under it; the crash effects under a
/// child "JewelCrash" made here). `noSelect`: the blocker over the board (Timer::NoSelect).
void BuildPlaySceneUI(GameObject* boardRoot, GameObject* noSelect);

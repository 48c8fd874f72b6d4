#pragma once
// Stand-in world map until the real maps exist: loads the progress and plays the current level.
void BuildMapScene();

#pragma once
// The home screen: play the world map or classic mode.
void BuildHomeScene();

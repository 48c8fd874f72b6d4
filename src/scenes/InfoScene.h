#pragma once
// "InfoScene": about the game, how to play (the help panel) and the way back home.
void BuildInfoScene();

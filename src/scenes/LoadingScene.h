#pragma once
// "LoadingScene": the splash and the loading bar shown at launch.
void BuildLoadingScene();

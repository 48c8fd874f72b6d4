#pragma once
// Scenes that stage the ads and cross-promotion panels for screenshots (--scene NAME):
// "ShotBanner" (the house banner below a level), "ShotInterstitial" (after a win),
// "ShotRewarded" (the revive offer's video and its countdown), "ShotMoreGames", "ShotExitPanel",
// "ShotResultPanel" (the promoted app on the result screen), "ShotUpdate" (the update popup).

/// Registers the scenes with the scene manager.
void RegisterPromoShots();

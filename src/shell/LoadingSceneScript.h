#pragma once
// The loading screen that opens the game: the splash fades in and out, the background and the
// loading bar fade in, the bar fills in 120 frames, then the home screen loads.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class Image;

class LoadingSceneScript : public Component {
 public:
  Ref<Image> imgSplash;
  Ref<Image> imgBG;
  /// Filled horizontally from 0 to 1; its parent holds the bar's frame.
  Ref<Image> imgLoadingBar;
  /// Full-screen black image whose alpha is animated.
  Ref<Image> imgFade;
  /// Step of the sequence reached, 1 … 4, then 5 when the home screen was asked for (tests).
  int step = 0;

  void Start() override;

 private:
  Routine Sequence();
  Routine FadeIn();
  Routine FadeOut();
  void SetFade(float alpha);
};

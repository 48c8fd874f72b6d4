#pragma once
// The music and sound buttons of the home, map, pause and settings screens: their looks follow
// the stored switches, and pressing one really mutes or unmutes its player.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class Image;

class SoundMusicButtonControll : public Component {
 public:
  /// The two button images; looks from ButtonActionController::ButtonSprite.
  Ref<Image> Sound, Music;

  /// Shows the stored state.
  void Start() override;
  /// Looks and mute states from "MUSIC" and "SOUND".
  void SetButtonState();
  /// Flips "MUSIC" (look, store, log, player), then the click sound.
  void BMusic();
  /// Flips "SOUND" (store, look, player), then the click sound: silent when switched off.
  void BSound();

 private:
  void Look(Ref<Image>& image, int index);
};

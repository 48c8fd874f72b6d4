#pragma once
// The one navigation controller: every scene change of the game goes through it.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/SingletonComponent.h"
#include "progress/Player.h"

class Button;
class Image;

class ButtonActionController : public SingletonComponent<ButtonActionController> {
 public:
  /// The one live instance, kept across scene loads.
  inline static ButtonActionController*& Click = live;
  /// Button looks: 0 music on, 1 music off, 2 sound on, 3 sound off.
  std::vector<std::string> ButtonSprite = {"icon_music_on", "icon_music_off", "icon_sound_on", "icon_sound_off"};

  /// Classic mode at `level`, best classic score as the record's best; loads the play scene now.
  void ClassicScene(int level);
  /// Level mode with `player`; loads the play scene one frame later.
  void ArcadeScene(std::shared_ptr<Player> player);
  /// Waits one frame, then loads `screen`.
  Routine GotoScreen(std::string screen);
  /// Mode 1: the world map last shown; otherwise the home screen.
  void SelectMap(int mode);
  /// The home screen.
  void HomeScene();
  /// The map will know it was entered from home.
  void setStatusMoveFromHome();
  /// Flips the stored "MUSIC" switch (the music itself is not muted here).
  void BMusic(Button* button);
  /// Flips the stored "SOUND" switch and shows its look on `image`.
  void BSound(Image* image);
};

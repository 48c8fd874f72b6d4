#pragma once
// The music player, surviving scene loads: clip 0 the menu music, clip 1 the play music.
#include <memory>
#include <vector>

#include "platform/engine/Component.h"

struct AudioClip;
class AudioSource;

class MusicController : public Component {
 public:
  /// The one live instance.
  inline static MusicController* Music = nullptr;
  /// 0 menu music, 1 play music.
  std::vector<std::shared_ptr<AudioClip>> MusicClips;
  /// The player of the music (looped).
  AudioSource* audiosource = nullptr;

  /// Keeps the first copy across scene loads, makes the clips, applies the stored "MUSIC" switch.
  void Awake() override;
  void OnDestroy() override;

  void MusicON();
  void MusicOFF();
  /// Sets clip 0 and starts it.
  void BG_menu();
  /// Sets clip 1 and starts it.
  void BG_play();
};

#pragma once
// The music player, surviving scene loads: clip 0 the menu music, clip 1 the play music.
#include <memory>
#include <vector>

#include "platform/engine/SingletonComponent.h"

struct AudioClip;
class AudioSource;

class MusicController : public SingletonComponent<MusicController> {
 public:
  /// The one live instance.
  inline static MusicController*& Music = live;
  /// 0 menu music, 1 play music.
  std::vector<std::shared_ptr<AudioClip>> MusicClips;
  /// The player of the music (looped).
  AudioSource* audiosource = nullptr;


  void MusicON();
  void MusicOFF();
  /// Sets clip 0 and starts it.
  void BG_menu();
  /// Sets clip 1 and starts it.
  void BG_play();
  /// Starts the music asked for before its clips were made.
  void Update() override;

 protected:
  /// Makes the clips and applies the stored "MUSIC" switch.
  void AwakeInstance() override;

 private:
  int wanted_ = -1;  // the track asked for while the clips were still being made
};

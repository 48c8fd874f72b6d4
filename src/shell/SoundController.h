#pragma once
// The effects player, surviving scene loads: one clip per effect, played once over whatever
// is playing.
#include <memory>
#include <vector>

#include "platform/engine/SingletonComponent.h"

struct AudioClip;
class AudioSource;

class SoundController : public SingletonComponent<SoundController> {
 public:
  /// The one live instance.
  inline static SoundController*& Sound = live;
  /// Clips by index: 0 click, 1 jewel crash, 2 lock, 3 ice, 4 win, 5 lose, 6 star in, 7 fire,
  /// 8 gun, 9 boom.
  std::vector<std::shared_ptr<AudioClip>> SoundClips;
  /// Jewel-crash clips raised one step per combo match; entry 0 is SoundClips[1].
  std::vector<std::shared_ptr<AudioClip>> ComboClips;
  /// The player of the effects.
  AudioSource* audiosource = nullptr;

  void SoundON();
  void SoundOFF();
  void Click();
  /// The click of the live player, when there is one.
  static void PlayClick() {
    if (Sound) Sound->Click();
  }
  /// The plain break chime.
  void JewelCrash();
  /// The break chime raised one step per combo match beyond the first.
  void JewelCrash(int comboCount);
  void LockCrash();
  void IceCrash();
  void Win();
  void Lose();
  void StarIn();
  void Fire();
  void Gun();
  void Boom();

 protected:
  /// Makes the clips and applies the stored "SOUND" switch.
  void AwakeInstance() override;

 private:
  void PlayClip(int index);
};

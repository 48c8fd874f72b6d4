/*
 * Keeps two button images, the stored switches and the two audio players in agreement. A stored 1
 * means off; 0, also the default, means on. SetButtonState() applies the stored values without
 * changing them, while BMusic() and BSound() each flip one value and apply the result. The
 * settings and images are handled even when a player is absent.
 */
#include "shell/SoundMusicButtonControll.h"

#include "platform/engine/Log.h"
#include "platform/store/Settings.h"
#include "platform/ui/Image.h"
#include "shell/ButtonActionController.h"
#include "shell/MusicController.h"
#include "shell/SoundController.h"

void SoundMusicButtonControll::Start() { SetButtonState(); }

// Sprites come in pairs: 0 and 1 for music on and off, 2 and 3 for sound on and off. A list too
// short for the index leaves the image as it was.
void SoundMusicButtonControll::Look(Ref<Image>& image, int index) {
  auto* nav = ButtonActionController::Click;
  if (image && nav && index < static_cast<int>(nav->ButtonSprite.size())) image->sprite = nav->ButtonSprite[index];
}

void SoundMusicButtonControll::SetButtonState() {
  MusicController* m = MusicController::Music;
  SoundController* s = SoundController::Sound;
  if (Settings::GetInt("MUSIC", 0) == 1) {
    Look(Music, 1);
    if (m) m->MusicOFF();
  } else {
    Look(Music, 0);
    if (m) m->MusicON();
  }
  if (Settings::GetInt("SOUND", 0) == 1) {
    Look(Sound, 3);
    if (s) s->SoundOFF();
  } else {
    Look(Sound, 2);
    if (s) s->SoundON();
  }
}

void SoundMusicButtonControll::BMusic() {
  MusicController* m = MusicController::Music;
  if (Settings::GetInt("MUSIC", 0) == 1) {
    Look(Music, 0);
    Settings::SetInt("MUSIC", 0);
    Log::Info("MUSIC ON");
    if (m) m->MusicON();
  } else {
    Look(Music, 1);
    Settings::SetInt("MUSIC", 1);
    Log::Info("MUSIC OFF");
    if (m) m->MusicOFF();
  }
  // The click goes through the effects player, so switching the music off does not silence it.
  if (SoundController::Sound) SoundController::Sound->Click();
}

void SoundMusicButtonControll::BSound() {
  SoundController* s = SoundController::Sound;
  if (Settings::GetInt("SOUND", 0) == 1) {
    Settings::SetInt("SOUND", 0);
    Look(Sound, 2);
    if (s) s->SoundON();
  } else {
    Settings::SetInt("SOUND", 1);
    Look(Sound, 3);
    if (s) s->SoundOFF();
  }
  // Played after the switch, so that turning sound on is heard at once.
  if (s) s->Click();
}

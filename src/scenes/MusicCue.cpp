/*
 * Chooses one of two tracks at start; without a music player, does nothing.
 */
#include "scenes/MusicCue.h"

#include "shell/MusicController.h"

void MusicCue::Start() {
  if (!MusicController::Music) return;
  if (clip == 1)
    MusicController::Music->BG_play();
  else
    MusicController::Music->BG_menu();
}

/*
 * Opens the sound device and keeps the mixer backend installed only while the mixer is open. A
 * failed Open undoes its own steps, so it can be called again.
 */
#include "platform/backend/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/backend/sdl/SdlMixerBackend.h"
#include "platform/engine/Log.h"

SdlAudio::~SdlAudio() { Close(); }

bool SdlAudio::Open() {
  if (open_) return true;
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      Log::Warn(std::string("audio: no sound device, playing silent: ") + SDL_GetError());
      return false;
    }
    initedSubsystem_ = true;
  }
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    Log::Warn(std::string("audio: mixer not opened, playing silent: ") + Mix_GetError());
    if (initedSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    initedSubsystem_ = false;
    return false;
  }
  Uint16 format = 0;
  // The device may settle on other values than those asked for, and the backend converts clips to
  // what is read here.
  Mix_QuerySpec(&rate_, &format, &channels_);
  open_ = true;
  InstallMixerBackend(rate_, channels_);
  return true;
}

void SdlAudio::Close() {
  if (open_) {
    // The backend's destructor calls the mixer, so it is taken out before Mix_CloseAudio.
    RemoveMixerBackend();
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    Mix_CloseAudio();
    open_ = false;
  }
  if (initedSubsystem_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    initedSubsystem_ = false;
  }
}

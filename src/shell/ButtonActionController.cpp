/*
 * Carries out navigation between the home, map and play scenes, and flips the stored music and
 * sound switches. The play scene takes its input from static PLayerInfo fields, so the mode and
 * player record are set before the load is requested. Level mode goes through the GotoScreen
 * coroutine, while the other routes request the load directly.
 */
#include "shell/ButtonActionController.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/store/Settings.h"
#include "platform/ui/Image.h"
#include "progress/CameraMovement.h"
#include "progress/PLayerInfo.h"
#include "progress/Worlds.h"
#include "shell/SoundController.h"

void ButtonActionController::ClassicScene(int level) {
  SoundController::PlayClick();
  // Time scale outlives a scene load, so a pause or slow motion left by the previous scene is
  // undone here.
  Time::timeScale = 1.f;
  PLayerInfo::MODE = PLayerInfo::MODE_CLASSIC;
  PLayerInfo::MapPlayer = PLayerInfo::ClassicRecord(level);
  SceneManager::LoadScene("PlayScene");
}

void ButtonActionController::ArcadeScene(std::shared_ptr<Player> player) {
  SoundController::PlayClick();
  Time::timeScale = 1.f;
  PLayerInfo::MapPlayer = std::move(player);
  PLayerInfo::MODE = PLayerInfo::MODE_LEVEL;
  StartCoroutine(GotoScreen("PlayScene"));
}

// The name is taken by value because the coroutine resumes a frame later, when a reference to the
// caller's string could be dangling.
Routine ButtonActionController::GotoScreen(std::string screen) {
  co_await NextFrame();
  SceneManager::LoadScene(screen);
}

void ButtonActionController::SelectMap(int mode) {
  SoundController::PlayClick();
  if (mode == 1) {
    std::string scene = Settings::GetString("CUR_MAP_SCENE", "MapScene");
    // Only a world map may come from the store; anything else opens world 1.
    if (Worlds::OfScene(scene) == 0 || !SceneManager::Exists(scene)) {
      Log::Warn("navigation: stored CUR_MAP_SCENE \"" + scene + "\" is no world map; opening MapScene");
      scene = "MapScene";
    }
    SceneManager::LoadScene(scene);
  } else
    HomeScene();
  // Reset on both routes, since the static field would otherwise carry its old value into the next
  // scene.
  CameraMovement::StarPointMoveIndex = -1;
}

void ButtonActionController::HomeScene() {
  SoundController::PlayClick();
  Time::timeScale = 1.f;
  SceneManager::LoadScene("HomeScene");
}

void ButtonActionController::setStatusMoveFromHome() { CameraMovement::pStatusMoveFrom = MOVE_FROM_HOME; }

void ButtonActionController::BMusic(Button*) {
  // A stored 1 becomes 0 and any other value becomes 1; a missing setting counts as 0, so the
  // first press stores 1.
  Settings::SetInt("MUSIC", Settings::GetInt("MUSIC", 0) != 1 ? 1 : 0);
}

void ButtonActionController::BSound(Image* image) {
  // A stored 1 means sound off. From 1, the press stores 0 and shows entry 2, the sound-on look;
  // from 0, it stores 1 and shows entry 3.
  bool wasOff = Settings::GetInt("SOUND", 0) == 1;
  Settings::SetInt("SOUND", wasOff ? 0 : 1);
  if (image && ButtonSprite.size() > 3) image->sprite = ButtonSprite[wasOff ? 2 : 3];
}

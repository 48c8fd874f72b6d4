/*
 * Registers the scene builders by name, creates the controllers shared by the scenes, and records
 * what the next play scene will run. The controllers are created in order of dependence, most
 * behind a check of their static instance, so that later scene builders can call again.
 * PreparePlay only writes PLayerInfo's static fields and loads no scene itself, so it must run
 * before the play scene is built.
 */
#include "scenes/GameScenes.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/store/Settings.h"
#include "progress/DataLoader.h"
#include "progress/GameConfigSetting.h"
#include "progress/PLayerInfo.h"
#include "scenes/GameServiceScreens.h"
#include "scenes/HomeScene.h"
#include "scenes/InfoScene.h"
#include "scenes/LoadingScene.h"
#include "scenes/MapScene.h"
#include "scenes/PlayScene.h"
#include "platform/engine/ServiceRegistry.h"
#include "platform/services/HouseAds.h"
#include "scenes/HouseAdsView.h"
#include "services/ControllerServer.h"
#include "services/GameConfigAds.h"
#include "services/LanguageHelp.h"
#include "shell/ButtonActionController.h"
#include "shell/MusicController.h"
#include "shell/SaveNotice.h"
#include "shell/SoundController.h"

void AddPersistentControllers() {
  // The instances register themselves when they wake; a copy made before that removes itself.
  if (!GameConfigSetting::instance) GameObject::Create("GameConfigSetting")->AddComponent<GameConfigSetting>();
  // After the configuration, whose rate texts it reads in the device language.
  if (!LanguageHelp::Instance) GameObject::Create("LanguageHelp")->AddComponent<LanguageHelp>();
  // The app list first: the house ads load from its pools when GameConfigAds starts.
  if (!ControllerServer::Instance) GameObject::Create("ControllerServer")->AddComponent<ControllerServer>();
  if (!GameConfigAds::m_instance) GameObject::Create("GameConfigAds")->AddComponent<GameConfigAds>();
  // The cast gives null when the ads service is absent or of another kind, and then no view is
  // created.
  if (auto house = std::dynamic_pointer_cast<HouseAds>(ServiceRegistry::Share<IAdsService>())) HouseAdsView::Create(house);
  if (!SoundController::Sound) GameObject::Create("SoundController")->AddComponent<SoundController>();
  if (!MusicController::Music) GameObject::Create("MusicController")->AddComponent<MusicController>();
  if (!ButtonActionController::Click) GameObject::Create("ButtonActionController")->AddComponent<ButtonActionController>();
  AddGameServiceManager();
  if (!SaveNotice::Instance) GameObject::Create("SaveNotice")->AddComponent<SaveNotice>();
}

void PreparePlay(int level, bool classic) {
  // Also keeps the list index below in range: 0 becomes level 1, and anything above LEVEL_MAX
  // becomes LEVEL_MAX.
  level = std::clamp(level, 1, GameConfigAds::LEVEL_MAX);
  if (classic) {
    PLayerInfo::MODE = PLayerInfo::MODE_CLASSIC;
    // Classic mode takes its record from PLayerInfo, so it returns before the level list is
    // needed.
    PLayerInfo::MapPlayer = PLayerInfo::ClassicRecord(level);
    return;
  }
  // A list shorter than LEVEL_MAX counts as not loaded; without this the lookup below could run
  // past its end.
  if (DataLoader::MyData.size() < static_cast<size_t>(GameConfigAds::LEVEL_MAX)) DataLoader::LoadLevelList();
  PLayerInfo::MODE = PLayerInfo::MODE_LEVEL;
  // Levels count from 1 and the list from 0, so level 1 is entry 0.
  PLayerInfo::MapPlayer = DataLoader::MyData[level - 1];
}

void RegisterGameScenes() {
  SceneManager::Register("PlayScene", BuildPlayScene);
  SceneManager::Register("LoadingScene", BuildLoadingScene);
  SceneManager::Register("HomeScene", BuildHomeScene);
  SceneManager::Register("InfoScene", BuildInfoScene);
  RegisterWorldMaps();
}

/*
 * Ties the home scene to the ad, analytics and music services. The ad and music instances are
 * optional and skipped when null, while the scene event is logged either way; after that, Update()
 * polls for Escape.
 */
#include "shell/Home.h"

#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "services/Analytics.h"
#include "services/GameConfigAds.h"
#include "shell/MusicController.h"

void Home::Awake() {
  if (GameConfigAds::m_instance) {
    GameConfigAds::m_instance->ShowInterstitialAds(ShowAdsMenu::MainMenu);
    GameConfigAds::m_instance->AnalyticHitScreen();
  }
  Analytics::LogEvent("kav_AT_SCENE_HOME");
}

void Home::Start() {
  if (MusicController::Music) MusicController::Music->BG_menu();
}

void Home::Update() {
  if (Input::GetKeyDown(KeyCode::Escape)) ExitOK();
}

void Home::ExitOK() { Device::Quit(); }

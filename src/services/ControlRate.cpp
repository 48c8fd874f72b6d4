/*
 * Handles the two buttons of the rate menu. A stored press count chooses between the in-app review
 * and the store page, and both paths end in Hide, at once for the close button and after a short
 * wait for the rate button.
 */
#include "services/ControlRate.h"

#include "platform/engine/GameObject.h"
#include "platform/store/Settings.h"
#include "progress/GameConfigSetting.h"
#include "progress/PLayerInfo.h"
#include "services/Analytics.h"
#include "services/GameConfigAds.h"
#include "shell/Popup.h"
#include "shell/SoundController.h"

void ControlRate::ClickBtn_RateMapScene() {
  if (SoundController::Sound) SoundController::Sound->Click();
  // The count is stored before the choice, so the second press opens the store page even after a
  // restart.
  const int count = Settings::GetInt("RATE_COUNT", 0) + 1;
  Settings::SetInt("RATE_COUNT", count);
  // Without a map player the event reports level 0.
  const std::string level = std::to_string(PLayerInfo::MapPlayer ? PLayerInfo::MapPlayer->Level() : 0);
  if (count == 1) {
    if (GameConfigAds::m_instance) GameConfigAds::m_instance->ShowRateInApp();
    Analytics::DesignEvent("CLICK_RATE_BYInApp:ASK_MENU_MAPSCENE:LEVEL_" + level);
  } else {
    if (GameConfigSetting::instance) GameConfigSetting::instance->OpenStorePage();
    Analytics::DesignEvent("CLICK_RATE_BYURL:ASK_MENU_MAPSCENE:LEVEL_" + level);
  }
  StartCoroutine(HideLater());
}

void ControlRate::ClickBtn_Close() {
  if (SoundController::Sound) SoundController::Sound->Click();
  Hide();
}

void ControlRate::Hide() {
  // A menu opened as a popup closes as one; a plain panel is switched off.
  if (auto* p = GetComponent<Popup>())
    p->CloseNoSound();
  else
    gameObject->SetActive(false);
}

Routine ControlRate::HideLater() {
  co_await WaitForSecondsRealtime(0.1f);
  Hide();
}

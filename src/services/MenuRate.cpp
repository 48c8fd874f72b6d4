/*
 * Runs the rate menu: enabling it fills in the texts and stops the game clock, and disabling it
 * starts the clock again. Each button therefore only has to deactivate the object, at once or, for
 * yes, after a short wait. The answers are kept in the settings.
 */
#include "services/MenuRate.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/store/Settings.h"
#include "platform/ui/Text.h"
#include "progress/GameConfigSetting.h"
#include "progress/PLayerInfo.h"
#include "services/Analytics.h"
#include "services/GameConfigAds.h"
#include "shell/SoundController.h"

namespace {
void Click() {
  if (SoundController::Sound) SoundController::Sound->Click();
}
}  // namespace

void MenuRate::OnEnable() {
  // The object can be shown again after a yes, so the guard must be lifted here or the yes button
  // would stay dead.
  hiding_ = false;
  if (const GameConfigSetting* cfg = GameConfigSetting::instance) {
    if (txtTitle) txtTitle->text = cfg->dialog_rate_title3;
    if (txtContent) txtContent->text = cfg->common_give_5_start_prompt3;
    if (txtYes) txtYes->text = cfg->dialog_rate_title3;
    if (txtNo) txtNo->text = cfg->dialog_rate_nothanks3;
    if (txtNever) txtNever->text = cfg->dialog_rate_never3;
  }
  Time::timeScale = 0.f;
}

void MenuRate::OnDisable() { Time::timeScale = 1.f; }

void MenuRate::OnClickBtnYes() {
  // The menu stays visible for 0.1 s after a yes; without this check a second tap would raise the
  // count again and open the store page too.
  if (hiding_) return;
  Click();
  Settings::SetInt("Rated", 1);
  const int count = Settings::GetInt("RATE_COUNT", 0) + 1;
  Settings::SetInt("RATE_COUNT", count);
  const std::string level = std::to_string(PLayerInfo::MapPlayer ? PLayerInfo::MapPlayer->Level() : 0);
  const std::pair<std::string, std::string> param{"current_level", "level_" + level};
  // The count is stored, so only the first yes asks for the in-app review. From the second on, the
  // store page opens instead.
  if (count == 1) {
    if (GameConfigAds::m_instance) GameConfigAds::m_instance->ShowRateInApp();
    Analytics::DesignEvent("CLICK_RATE_BYInApp:ASK_MENU_PLAYSCENE:LEVEL_" + level);
    Analytics::LogEvent("kav_CLICK_RATE_INAPP", param.first, param.second);
  } else {
    if (GameConfigSetting::instance) GameConfigSetting::instance->OpenStorePage();
    Analytics::DesignEvent("CLICK_RATE_BYURL:ASK_MENU_PLAYSCENE:LEVEL_" + level);
    Analytics::LogEvent("kav_CLICK_RATE_MENU", param.first, param.second);
  }
  hiding_ = true;
  StartCoroutine(HideLater());
}

void MenuRate::OnClickBtnNo() {
  Click();
  gameObject->SetActive(false);
}

void MenuRate::OnClickBtnNerver() {
  Click();
  Settings::SetInt("SetNerverRate", 1);
  gameObject->SetActive(false);
}

Routine MenuRate::HideLater() {
  // Real time: the game clock is stopped while the menu shows.
  co_await WaitForSecondsRealtime(0.1f);
  gameObject->SetActive(false);
}

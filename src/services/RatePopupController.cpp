/*
 * Copies the live configuration's rate texts into the popup and gives its buttons a shared ending:
 * the popup closes, then the static OnOpenLevelPopup callback runs. The rate button does its store
 * page, counter and analytics work before that ending. The test methods have LanguageHelp read
 * another language's texts first and then call SetTexts, so the labels are refreshed after the
 * read.
 */
#include "services/RatePopupController.h"

#include "platform/device/Device.h"
#include "platform/engine/GameObject.h"
#include "platform/store/Settings.h"
#include "platform/ui/Text.h"
#include "progress/GameConfigSetting.h"
#include "progress/PLayerInfo.h"
#include "services/Analytics.h"
#include "services/LanguageHelp.h"
#include "shell/Popup.h"

namespace {
// Gives 0 while no player record is set, so the rate event then reads LEVEL_0.
int LastLevel() { return PLayerInfo::MapPlayer ? PLayerInfo::MapPlayer->Level() : 0; }
}  // namespace

void RatePopupController::Start() { SetTexts(); }

void RatePopupController::SetTexts() {
  GameConfigSetting* cfg = GameConfigSetting::instance;
  if (!cfg) return;
  if (txtTitle) txtTitle->text = cfg->dialog_rate_title3;
  if (txtContent) txtContent->text = cfg->common_give_5_start_prompt3;
  if (txtNo) txtNo->text = cfg->dialog_rate_nothanks3;
  if (txtDislike) txtDislike->text = cfg->dialog_rate_dislike3;
  if (txtRate) txtRate->text = cfg->dialog_rate_title3;
}

void RatePopupController::OnClickBtn_Rate() {
  if (GameConfigSetting::instance) GameConfigSetting::instance->OpenStorePage();
  Settings::SetInt("RATE_COUNT", Settings::GetInt("RATE_COUNT", 0) + 1);
  Analytics::DesignEvent("CLICK_RATE:ASK_MENU_MAPSCENE:LEVEL_" + std::to_string(LastLevel()) + ":" + Device::Language());
  CloseAndNotify();
}

void RatePopupController::OnClickBtn_No() { CloseAndNotify(); }
void RatePopupController::OnClickBtn_Dislike() { CloseAndNotify(); }

// The callback is public and may have been emptied, and calling an empty std::function throws,
// hence the test before the call.
void RatePopupController::CloseAndNotify() {
  if (auto* p = GetComponent<Popup>()) p->Close();
  if (OnOpenLevelPopup) OnOpenLevelPopup();
}

void RatePopupController::ChangeLanguageForTest(const std::string& code) {
  LanguageHelp::ReadRateTexts("values-" + code + "/strings");
  SetTexts();
}

std::string RatePopupController::TestLanguageSuffix(int position) {
  static const char* cycle[] = {"-af", "-ar", "-eu", "-be", "-bg", "-ca", "-zh-rcn", "-zh-rcn", "-zh-rtw", "-cs",
                                "-da", "-nl", "",    "-et", "-fi", "-fr", "-de",     "-el",     "-hu",     "-is",
                                "-id", "-it", "-ja", "-ko", "-lv", "-lt", "-no",     "-pl",     "-pt",     "-ro",
                                "-ru", "-hr", "-sk", "-sl", "-es", "-sv", "-th",     "-tr",     "-uk",     "",
                                "-vi"};
  // The table has 41 entries, so position 40 gives "-vi", while 41 or -1 gives "".
  constexpr int n = static_cast<int>(sizeof(cycle) / sizeof(cycle[0]));
  return position >= 0 && position < n ? cycle[position] : "";
}

void RatePopupController::NextLanguage() {
  // The position is read before it is raised: starting from 0, the first call reads
  // "values-af/strings" and the second "values-ar/strings".
  LanguageHelp::ReadRateTexts("values" + TestLanguageSuffix(m_iTestLanguage++) + "/strings");
  SetTexts();
}

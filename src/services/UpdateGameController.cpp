/*
 * Compares this game's version code with the one ControllerServer holds and offers the update when
 * the server's is higher. Start runs the check once; it sets the button and texts, and opens the
 * popup if the stored settings have no mark for that server version. The popup's update answer
 * shares the button's handler and then hides the popup.
 */
#include "services/UpdateGameController.h"

#include <charconv>

#include "platform/device/Device.h"
#include "platform/engine/Log.h"
#include "platform/store/Settings.h"
#include "platform/ui/Text.h"
#include "progress/GameConfigSetting.h"
#include "services/ControllerServer.h"
#include "shell/SoundController.h"

// For "1.2.3 - 45" the part after the first dash is " 45", trimmed to "45", giving 45;
// "1.2-7-beta" gives 7. The number must fill the whole part and fit an int, so "1.2 - 45b" or an
// overflowing number falls through to 0.
int UpdateGameController::VersionCode(const std::string& version) {
  size_t a = version.find('-');
  if (a != std::string::npos) {
    size_t b = version.find('-', a + 1);
    std::string part = version.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
    size_t s = part.find_first_not_of(" \t"), e = part.find_last_not_of(" \t");
    if (s != std::string::npos) {
      part = part.substr(s, e - s + 1);
      int code = 0;
      auto [p, ec] = std::from_chars(part.data(), part.data() + part.size(), code);
      if (ec == std::errc() && p == part.data() + part.size() && code >= 0) return code;
    }
  }
  Log::Warn("update check: the version text '" + version.substr(0, 40) + "' has no version code; taken as 0");
  return 0;
}

void UpdateGameController::Start() { CheckUpdate(); }

void UpdateGameController::CheckUpdate() {
  const std::string own = GameConfigSetting::instance ? GameConfigSetting::instance->strAppVersion_AND : GameConfigSetting{}.strAppVersion_AND;
  const int ownCode = VersionCode(own);
  // These values stand when no ControllerServer is live: an own code of 1 or more then hides the
  // button.
  std::string serverName = "1.1.01";
  int serverCode = 1;
  if (ControllerServer::Instance) {
    serverName = ControllerServer::Instance->m_strServerVersion_AND;
    serverCode = ControllerServer::Instance->m_iServerVersionCode_AND;
  }
  const std::string serverText = serverName + " - " + std::to_string(serverCode);
  // Equal codes count as up to date. The names are not compared, so a new name with the same code
  // offers nothing.
  if (ownCode >= serverCode) {
    if (objBtnUpdateGame) objBtnUpdateGame->SetActive(false);
    return;
  }
  if (txCurVersion) txCurVersion->text = own;
  if (txLastVersion) txLastVersion->text = serverText;
  // The difference of the codes: own 45 against server 48 shows "3".
  if (txNumberUpdate) txNumberUpdate->text = std::to_string(serverCode - ownCode);
  if (objBtnUpdateGame) objBtnUpdateGame->SetActive(true);
  // Name and code together form the settings key, such as "1.2.4_48", so a change in either lets
  // the popup appear again.
  const std::string key = serverName + "_" + std::to_string(serverCode);
  if (Settings::GetInt(key, 0) != 0) return;
  if (txPUCurVersion) txPUCurVersion->text = own;
  if (txPULastVersion) txPULastVersion->text = serverText;
  if (objPopupUpdate) objPopupUpdate->SetActive(true);
  // Marked on showing, not on an answer, so the popup stays away at the next check even if the
  // player left it unanswered; the button still appears.
  Settings::SetInt(key, 1);
}

void UpdateGameController::OnClickBtn_UPDATEGAME() {
  if (SoundController::Sound) SoundController::Sound->Click();
  if (ControllerServer::Instance) ControllerServer::Instance->OpenStorePage(Device::PackageId());
}

void UpdateGameController::OnClickBtnPopup_UpdateNow() {
  OnClickBtn_UPDATEGAME();
  if (objPopupUpdate) objPopupUpdate->SetActive(false);
}

void UpdateGameController::OnClickBtnPopup_NoThanks() {
  if (SoundController::Sound) SoundController::Sound->Click();
  if (objPopupUpdate) objPopupUpdate->SetActive(false);
}

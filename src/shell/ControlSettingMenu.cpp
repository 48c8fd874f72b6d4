/*
 * Handles the buttons of the settings and satisfaction menus and builds the support e-mail. The
 * two feedback buttons differ in the subject's last word: Subject and EmailBody make plain text,
 * and SendEmail escapes it and opens a mailto link. Names, version and address come through Cfg,
 * which gives the live configuration or the built-in defaults, so the buttons work without a live
 * one.
 */
#include "shell/ControlSettingMenu.h"

#include "platform/device/Device.h"
#include "platform/device/UrlText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "progress/DataLoader.h"
#include "progress/GameConfigSetting.h"
#include "shell/Popup.h"
#include "shell/SoundController.h"

namespace {
const GameConfigSetting kDefaults;  // the game's own values when no configuration is live
// Looks up the instance on each call, so a configuration that goes live later is picked up; do not
// keep the returned reference across its replacement.
const GameConfigSetting& Cfg() { return GameConfigSetting::instance ? *GameConfigSetting::instance : kDefaults; }
}  // namespace

// A menu with a Popup component closes through it, so that the popup's own closing steps run;
// without one the object is just switched off.
void ControlSettingMenu::OnClickBtn_Close() {
  if (auto* p = GetComponent<Popup>())
    p->Close();
  else
    gameObject->SetActive(false);
}

void ControlSettingMenu::OnClickBtn_SendFeedback() { SendEmail(Cfg().strSupportEmail, Subject("Feedback"), EmailBody()); }

void ControlSettingMenu::OnClickBtn_SendUnsatisfied() {
  SendEmail(Cfg().strSupportEmail, Subject("Unsatisfied"), EmailBody());
}

void ControlSettingMenu::OnClick_Satisfied() {
  if (SoundController::Sound) SoundController::Sound->Click();
  Cfg().OpenStorePage();
}

std::string ControlSettingMenu::Subject(const std::string& kind) {
  return "[KAV Feedback] " + Cfg().strAppName + " - " + kind;
}

std::string ControlSettingMenu::EmailBody() {
  // Round brackets matter here and for the line breaks below: they mean 33 copies of the dash,
  // while braces would make a two-character string.
  const std::string rule(33, '-');
  std::string b = "PLEASE WRITE YOUR ISSUE HERE!(Please attach your screenshot if you have. It will help us easy detect "
                  "the error)";
  b += std::string(10, '\n');
  b += "The following information can help us solve your problems. Please don't delete it.\n";
  b += rule + "\n";
  // The level is a static field, so it can be read without a live DataLoader.
  b += "Current Level: " + std::to_string(DataLoader::m_iCurrentLevel) + "\n";
  b += "Current Scene: " + SceneManager::GetActiveSceneName() + "\n";
  b += "Game Name: " + Cfg().strAppName + "\n";
  b += "Game package: " + Device::PackageId() + "\n";
  b += "Version: " + Cfg().strAppVersion_AND + "\n";
  b += "Model: " + Device::Model() + "\n";
  b += "System Version: " + Device::OperatingSystem() + "\n";
  b += rule + "\n";
  return b;
}

// Form encoding writes a space as "+", but a mailto link takes "+" literally, so the mail would
// show plus signs. "a b+c" becomes "a+b%2Bc" and then "a%20b%2Bc".
std::string ControlSettingMenu::MyEscapeURL(const std::string& url) {
  std::string s = UrlText::FormEscape(url);
  // A literal plus was encoded already, so every "+" left stands for a space.
  std::string out;
  for (char c : s) out += c == '+' ? std::string("%20") : std::string(1, c);
  return out;
}

void ControlSettingMenu::SendEmail(const std::string& email, const std::string& subject, const std::string& body) {
  // The address is escaped too: a setting holding "?" or "," cannot add headers or recipients.
  Device::OpenURL("mailto:" + UrlText::EscapeMailAddress(email) + "?subject=" + MyEscapeURL(subject) +
                  "&body=" + MyEscapeURL(body));
}

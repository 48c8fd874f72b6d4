#include "services/GameConfigAds.h"

#include "platform/device/Device.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/store/Settings.h"
#include "progress/GameConfigSetting.h"
#include "progress/PLayerInfo.h"
#include "services/Analytics.h"

namespace {

std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

void Record(std::string line) {
  Log::Info("ads: " + line);
  Calls().push_back(std::move(line));
}

std::string Version() {
  return GameConfigSetting::instance ? GameConfigSetting::instance->strAppVersion_AND : "1.0";
}

}  // namespace

const char* ShowAdsMenuName(ShowAdsMenu place) {
  switch (place) {
    case ShowAdsMenu::MainMenu: return "MainMenu";
    case ShowAdsMenu::Map: return "Map";
    case ShowAdsMenu::WorldSelect: return "WorldSelect";
    case ShowAdsMenu::Gameplay: return "Gameplay";
    case ShowAdsMenu::Win: return "Win";
    case ShowAdsMenu::Lose: return "Lose";
    case ShowAdsMenu::UpLevel: return "UpLevel";
    case ShowAdsMenu::Pause: return "Pause";
  }
  return "?";
}

void GameConfigAds::Awake() {
  if (m_instance && m_instance != this) {
    Destroy(gameObject);
    return;
  }
  m_instance = this;
  gameObject->DontDestroyOnLoad();
  Analytics::InitProgression();
}

void GameConfigAds::OnDestroy() {
  if (m_instance == this) m_instance = nullptr;
}

void GameConfigAds::ShowInterstitialAds(ShowAdsMenu place) {
  if (!m_bIsUseInterstitialAds) return;
  Record(std::string("interstitial ") + ShowAdsMenuName(place));
}

void GameConfigAds::ShowBanner(bool bShow) {
  if (!m_bIsUseBannerAds) return;
  m_bIsShowBannerOnLoad = bShow;
  Record(bShow && CanShowAd() ? "banner show" : "banner hide");
}

void GameConfigAds::ShowRewardVideoAds(std::function<void()> ActOK, std::function<void()> ActSkip) {
  OnAction_AfterAdsFinish = ActOK ? std::move(ActOK) : [] {};
  OnAction_AfterAdsSkip = ActSkip ? std::move(ActSkip) : [] {};
  // Nothing is ever loaded, so neither callback runs.
  Record("reward unavailable");
}

bool GameConfigAds::CheckAds_RewardAvailable() const { return false; }

bool GameConfigAds::CheckAdsFull_Available() const { return false; }

bool GameConfigAds::CanShowAd() const {
  int minLevel = GameConfigSetting::instance ? GameConfigSetting::instance->iMinLevel_ShowAds : 4;
  return Settings::GetInt("MAX_UNLOCK", 1) >= minLevel;
}

void GameConfigAds::AnalyticLogEvent_WIN(int iLevel) {
  Analytics::LogEvent("AND_LevelComplete_WIN", {{"Version", Version()},
                                                {"Complete_Level", "Win_level_" + std::to_string(iLevel)},
                                                {"Devices_Model", Device::Model()}});
}

void GameConfigAds::AnalyticLogEvent_LOSE(int iLevel) {
  Analytics::LogEvent("AND_LevelComplete_LOSE", {{"Version", Version()},
                                                 {"Complete_Level", "Lose_level_" + std::to_string(iLevel)},
                                                 {"Devices_Model", Device::Model()}});
}

void GameConfigAds::AnalyticHitScreen() {
  std::string scene = SceneManager::GetActiveSceneName();
  std::string value = "AND_" + scene;
  if (scene == "PlayScene" && PLayerInfo::MapPlayer) value += "_Level_" + std::to_string(PLayerInfo::MapPlayer->Level());
  Analytics::SetUserProperty("Player_Current_Screen", value);
}

const std::vector<std::string>& GameConfigAds::Recorded() { return Calls(); }

void GameConfigAds::ClearRecorded() { Calls().clear(); }

#pragma once
// The game's configuration holder, surviving scene loads: app texts, rate and ad thresholds,
// and the count of levels finished in this run.
#include <string>

#include "platform/engine/SingletonComponent.h"

class GameConfigSetting : public SingletonComponent<GameConfigSetting> {
 public:
  /// The one live instance.
  inline static GameConfigSetting*& instance = live;
  /// App name and version texts (settings of the game).
  std::string strAppName = "Lustrane";
  /// Version name - version code ("1.2.3 - 45"; checked when the build is configured).
  std::string strAppVersion_AND = LUSTRANE_APP_VERSION_TEXT;
  std::string strPackageID_AND = "com.lustrane.jewels";
  /// Rate-prompt settings (remote values replace them once fetched).
  bool bMapScene_Show_MenuRate = true;
  int iMapScene_Show_Model = 1;
  int iMapScene_ShowRate_TimeNumber = 8;
  int iMinLevel_ShowRate = 10;
  int iMax_RateCount = 5;
  /// Where the support e-mail goes, and the store's app-details page the game's package id is
  /// appended to (settings of the game).
  std::string strSupportEmail = "support@lustrane.example";
  std::string strStoreUrl = "market://details?id=";
  /// The rate-dialog texts, English until the device language's file is read.
  std::string common_give_5_start_prompt3 =
      "I am a programmer working very hard to give you the best free application. Your 5-star review is worth "
      "more than all money. Please write a nice review in the store to encourage me to improve the app in next "
      "versions";
  std::string dialog_rate_title3 = "Rate me 5 stars";
  std::string dialog_rate_dislike3 = "Dislike it";
  std::string dialog_rate_nothanks3 = "No, thanks";
  std::string dialog_rate_fivestar3 = "5 stars!";
  /// The play-scene rate menu's "never" button.
  std::string dialog_rate_never3 = "Don't ask again";
  /// Lowest "MAX_UNLOCK" at which ads show.
  int iMinLevel_ShowAds = 4;
  /// Levels finished in this run. Default 0.
  int m_iNumLevelPlayed = 0;

  /// The store page of the game: the store address with the package id, escaped.
  std::string StorePageUrl() const;
  /// Opens it with the device's URL opener (nothing is reported back).
  void OpenStorePage() const;

 protected:
  /// Saves the settings whenever the app is left or closed.
  void AwakeInstance() override;
};

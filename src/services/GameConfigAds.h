#pragma once
// Advertising and the analytics calls of the game. No advertising service is linked into the
// desktop build, so this layer only logs what was asked: a rewarded video is never available
// and no interstitial or banner is ever shown.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"

/// The place of an interstitial request.
enum class ShowAdsMenu { MainMenu = 0, Map = 1, WorldSelect = 2, Gameplay = 3, Win = 4, Lose = 5, UpLevel = 6, Pause = 7 };
/// Banner sizes; every request uses SmartBanner.
enum class BannerSize { Banner = 0, MediumRectangle = 1, FullBanner = 2, LeaderBoard = 3, SmartBanner = 4 };

class GameConfigAds : public Component {
 public:
  /// The one live instance (surviving scene loads).
  inline static GameConfigAds* m_instance = nullptr;
  static GameConfigAds* Instance() { return m_instance; }
  /// The highest level number of the game.
  static constexpr int LEVEL_MAX = 5000;

  /// The banner's wanted visibility (last ShowBanner argument). Default false.
  bool m_bIsShowBannerOnLoad = false;
  bool m_bIsUseBannerAds = true;
  bool m_bIsUseInterstitialAds = true;
  bool m_bIsUseRewardVideoAds = true;
  bool bIsShowedAdsMainMenu = true;
  bool m_bIsShowRateThisSession = false;
  BannerSize m_eBannerSize = BannerSize::SmartBanner;

  /// What runs when the player earned the reward / did not. Default: nothing.
  inline static std::function<void()> OnAction_AfterAdsFinish = [] {};
  inline static std::function<void()> OnAction_AfterAdsSkip = [] {};

  void Awake() override;
  void OnDestroy() override;

  /// Asks for an interstitial at a place (logged; nothing is shown here).
  void ShowInterstitialAds(ShowAdsMenu place);
  /// Shows or hides the banner (logged; no banner exists here).
  void ShowBanner(bool bShow);
  /// Plays a rewarded video; with none available neither callback runs.
  void ShowRewardVideoAds(std::function<void()> ActOK, std::function<void()> ActSkip);
  /// A rewarded video is loaded and can be shown: never here.
  bool CheckAds_RewardAvailable() const;
  /// The same for the interstitial: never here.
  bool CheckAdsFull_Available() const;
  /// "MAX_UNLOCK" has reached the level from which ads show.
  bool CanShowAd() const;

  /// "AND_LevelComplete_WIN" with the version, "Win_level_" + n and the device model.
  void AnalyticLogEvent_WIN(int iLevel);
  /// "AND_LevelComplete_LOSE" with the version, "Lose_level_" + n and the device model.
  void AnalyticLogEvent_LOSE(int iLevel);
  /// Sets "Player_Current_Screen" from the active scene (and the level in the play scene).
  void AnalyticHitScreen();

  /// Every ad request of this run as text, in order ("interstitial Win", "banner show",
  /// "banner hide", "reward unavailable"); the tests read it.
  static const std::vector<std::string>& Recorded();
  static void ClearRecorded();
};

/// Name of a place as logged ("Win").
const char* ShowAdsMenuName(ShowAdsMenu place);

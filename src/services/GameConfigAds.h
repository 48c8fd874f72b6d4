#pragma once
// Advertising, the remote settings and the analytics calls of the game. Decides per place
// whether an interstitial is due, keeps one banner, one interstitial and one rewarded video
// loaded from the advertising service, runs the rewarded exchange, fetches the ten remote
// settings at start-up and launches the review flow. Services are found in the registry each
// time; with none registered nothing loads and every caller takes its "no video" path.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/SingletonComponent.h"

struct FetchOutcome;

/// The place of an interstitial request.
enum class ShowAdsMenu { MainMenu = 0, Map = 1, WorldSelect = 2, Gameplay = 3, Win = 4, Lose = 5, UpLevel = 6, Pause = 7 };
/// Banner sizes; every request uses SmartBanner.
enum class BannerSize { Banner = 0, MediumRectangle = 1, FullBanner = 2, LeaderBoard = 3, SmartBanner = 4 };
/// Where the banner sits.
enum class AdPosition { Top, Bottom };

class GameConfigAds : public SingletonComponent<GameConfigAds> {
 public:
  /// The one live instance (surviving scene loads).
  inline static GameConfigAds*& m_instance = live;
  static GameConfigAds* Instance() { return m_instance; }
  /// The highest level number of the game.
  static constexpr int LEVEL_MAX = 5000;

  /// The banner's wanted visibility (last ShowBanner argument). Default false.
  bool m_bIsShowBannerOnLoad = false;
  /// Ad kinds in use. Default all.
  bool m_bIsUseBannerAds = true;
  bool m_bIsUseInterstitialAds = true;
  bool m_bIsUseRewardVideoAds = true;
  /// The home-screen interstitial is still allowed in this run. Default true.
  bool bIsShowedAdsMainMenu = true;
  /// Period of each place: an interstitial on every n-th request; 0 = never. Default 1 each.
  int m_nMaxCountMenuHome = 1, m_nMaxCountMenuMap = 1, m_nMaxCountMenuGameplay = 1, m_nMaxCountMenuWin = 1,
      m_nMaxCountMenuLose = 1, m_nMaxCountMenuUpLevel = 1, m_nMaxCountPause = 1;
  /// Ad unit ids; only the Android ones are used. Defaults name the desktop's house ads.
  std::string m_sAndroid_BannerID = "house-banner", m_sAndroid_InterstitialID = "house-interstitial",
              m_sAndroid_RewardVideoID = "house-rewarded";
  std::string m_sIOS_BannerID, m_sIOS_InterstitialID, m_sIOS_RewardVideoID, m_sAndroid_AppID, m_sIOS_AppID;
  /// Default Bottom.
  AdPosition m_eBannerPosition = AdPosition::Bottom;
  /// Default SmartBanner.
  BannerSize m_eBannerSize = BannerSize::SmartBanner;
  /// The map's rate popup was shown in this run. Default false.
  bool m_bIsShowRateThisSession = false;

  /// What runs when the player earned the reward / did not. Default: nothing.
  inline static std::function<void()> OnAction_AfterAdsFinish = [] {};
  inline static std::function<void()> OnAction_AfterAdsSkip = [] {};

  void Start() override;

  /// Counts the request of a place and shows an interstitial when due.
  void ShowInterstitialAds(ShowAdsMenu place);
  /// Shows or hides the banner.
  void ShowBanner(bool bShow);
  /// Plays a rewarded video; ActOK runs when the reward is reported, otherwise ActSkip once.
  /// With none ready neither runs and a new one loads.
  void ShowRewardVideoAds(std::function<void()> ActOK, std::function<void()> ActSkip);
  /// A rewarded video is loaded and the service says it can be shown.
  bool CheckAds_RewardAvailable() const;
  /// The same for the interstitial.
  bool CheckAdsFull_Available() const;
  /// "MAX_UNLOCK" has reached the level from which ads show.
  bool CanShowAd() const;
  /// The keywords every ad request carries.
  std::vector<std::string> createAdRequest() const;
  /// Replace the current ad of a kind by a newly loading one.
  void RequestBanner();
  void RequestInterstitial();
  void RequestRewardedAd();
  /// Runs the review flow.
  void ShowRateInApp();

  /// Start-up steps.
  void InitAds();
  void InitializeRemoteConfig();
  void FetchDataAsync();
  void FetchComplete(const FetchOutcome& task);
  void DisplayData();

  /// "AND_LevelComplete_WIN" with the version, "Win_level_" + n and the device model.
  void AnalyticLogEvent_WIN(int iLevel);
  /// "AND_LevelComplete_LOSE" with the version, "Lose_level_" + n and the device model.
  void AnalyticLogEvent_LOSE(int iLevel);
  /// Sets "Player_Current_Screen" from the active scene (and the level in the play scene).
  void AnalyticHitScreen();

  /// Position of a place within its period (tests); 0 for a place without a counter.
  int Count(ShowAdsMenu place) const;
  /// The rewarded exchange flags (tests).
  bool IsCallActionFinish() const { return m_bIsCallActionFinish; }
  bool IsCallActionSkip() const { return m_bIsCallActionSkip; }

  /// Every ad request of this run as text, in order ("interstitial Win", "banner show",
  /// "banner hide", "reward unavailable", "reward show"); the tests read it.
  static const std::vector<std::string>& Recorded();
  static void ClearRecorded();

 protected:
  /// Removes the ads this instance loaded.
  void OnDestroyInstance() override;

 private:
  int* Counter(ShowAdsMenu place, int*& max);
  Routine IECheckRewardClosed();
  Routine IEShowRateInApp();

  int m_nCountMenuHome = 1, m_nCountMenuMap = 1, m_nCountMenuGameplay = 1, m_nCountMenuWin = 1, m_nCountMenuLose = 1,
      m_nCountMenuUpLevel = 1, m_nCountMenuPause = 1;
  // Ads of the service by id; 0 = none. A loading interstitial or video is stored on success.
  int m_pBannerView = 0, m_pInterstitialAds = 0, rewardVideoAd = 0;
  int loadingInterstitial_ = 0, loadingReward_ = 0;
  std::vector<BannerSize> m_arrayAdSizes{BannerSize::Banner, BannerSize::MediumRectangle, BannerSize::LeaderBoard,
                                          BannerSize::FullBanner, BannerSize::SmartBanner};
  bool m_bIsCallActionFinish = false, m_bIsCallActionSkip = false, m_bIsAdRewardOpen = false;
  bool reviewActive_ = false;  // the review info is held while the flow runs
  int reviewStep_ = 0;
  std::string reviewError_;
  // Answers that arrive after this component is gone are dropped.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

/// Name of a place as logged ("Win").
const char* ShowAdsMenuName(ShowAdsMenu place);

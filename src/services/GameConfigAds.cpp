/*
 * Runs ads, remote settings, the in-app review and a few analytics events through services that
 * are looked up at each use, so a missing one is tolerated. Start requests the enabled ad formats
 * and then the remote settings, whose values replace limits that the ad calls read. Interstitial
 * and rewarded ads each have a loading and a ready handle: the loaded callback moves one to the
 * other, and a close or a failed opening requests the next ad. Service callbacks that touch the
 * component go through Guard. Ad calls also leave text lines in Calls().
 */
#include "services/GameConfigAds.h"

#include <cstdint>

#include "platform/device/Device.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/ServiceRegistry.h"
#include "platform/services/AdsService.h"
#include "platform/services/RemoteConfigService.h"
#include "platform/services/ReviewService.h"
#include "platform/store/Settings.h"
#include "progress/GameConfigSetting.h"
#include "progress/PLayerInfo.h"
#include "services/Analytics.h"

namespace {

// Belongs to the process, not to a component, so the lines survive the component that wrote them.
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

// Trimming comes before adding, so the list never exceeds 4096 lines.
void Record(std::string line) {
  auto& c = Calls();
  if (c.size() >= 4096) c.erase(c.begin(), c.begin() + 2048);  // a long run keeps the newest
  c.push_back(std::move(line));
}

// Without the settings object the version text built into the program is used.
std::string Version() {
  return GameConfigSetting::instance ? GameConfigSetting::instance->strAppVersion_AND : LUSTRANE_APP_VERSION_TEXT;
}

IAdsService* Ads() { return ServiceRegistry::Get<IAdsService>(); }

// Stored integers are the low 32 bits of the service's 64-bit numbers.
int Truncate(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// Wraps a callback so it does nothing once the component is gone.
template <class F>
auto Guard(const std::shared_ptr<bool>& alive, F f) {
  // Only a weak reference is captured. A shared one would itself keep the flag alive, and the
  // expired test would never be true.
  std::weak_ptr<bool> w = alive;
  return [w, f](auto&&... args) {
    if (!w.expired()) f(std::forward<decltype(args)>(args)...);
  };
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
  // Reached by a value that matches none of the named places.
  return "?";
}

void GameConfigAds::Start() {
  // A duplicate component must not request ads or start the progression channel a second time.
  if (m_instance != this) return;
  InitAds();
  if (auto* rc = ServiceRegistry::Get<IRemoteConfigService>()) {
    // The answer may arrive after this component is destroyed, hence the Guard.
    rc->CheckAvailability(Guard(alive_, [this](const std::string& status) {
      if (status == "available") InitializeRemoteConfig();
      else Log::Error("Could not resolve all remote configuration dependencies: " + status);
    }));
  } else {
    Log::Error("Could not resolve all remote configuration dependencies: no service");
  }
  // Counts start at 1 because ShowInterstitialAds compares them with the limit before raising
  // them: with a limit of 1, the first call already gets past the count.
  m_nCountMenuHome = m_nCountMenuMap = m_nCountMenuGameplay = m_nCountMenuWin = m_nCountMenuLose = m_nCountMenuUpLevel =
      m_nCountMenuPause = 1;
  Analytics::InitProgression();
}

void GameConfigAds::OnDestroyInstance() {
  if (IAdsService* ads = Ads()) {
    // Ads still loading are released along with the ready ones. A handle of 0 means no ad.
    for (int id : {m_pBannerView, m_pInterstitialAds, rewardVideoAd, loadingInterstitial_, loadingReward_})
      if (id) ads->Destroy(id);
  }
}

// ---- remote settings

void GameConfigAds::InitializeRemoteConfig() {
  auto* rc = ServiceRegistry::Get<IRemoteConfigService>();
  if (!rc) return;
  // Defaults are set before the fetch, so a key the server leaves out still has a value when
  // DisplayData reads it. The explicit int64_t keeps the numbers apart from the bool entry.
  rc->SetDefaults({{"mapscene_show_menurate", true},
                   {"mapscene_show_model", int64_t{1}},
                   {"mapscene_showrate_timenumber", int64_t{9}},
                   {"min_level_show_rate", int64_t{15}},
                   {"min_level_show_ads", int64_t{4}},
                   {"max_rate_count", int64_t{5}},
                   {"MaxCountMenuHome", int64_t{999}},
                   {"MaxCountMenuWin", int64_t{1}},
                   {"MaxCountMenuLose", int64_t{1}},
                   {"MaxCountPause", int64_t{999}}});
  Log::Info("RemoteConfig configured and ready!");
  FetchDataAsync();
}

void GameConfigAds::FetchDataAsync() {
  auto* rc = ServiceRegistry::Get<IRemoteConfigService>();
  if (!rc) return;
  Log::Info("Fetching data...");
  rc->Fetch(0.0, Guard(alive_, [this](const FetchOutcome& t) { FetchComplete(t); }));
}

void GameConfigAds::FetchComplete(const FetchOutcome& task) {
  auto* rc = ServiceRegistry::Get<IRemoteConfigService>();
  if (task.cancelled) Log::Info("Fetch canceled.");
  else if (task.faulted) Log::Info("Fetch encountered an error.");
  else Log::Info("Fetch completed successfully!");
  if (!rc) return;
  // The service's own status decides what happens; the flags of `task` are only logged. Settings
  // change on Success alone, and in the other cases the current values stay.
  switch (rc->LastStatus()) {
    case LastFetchStatus::Success:
      // Activation comes before DisplayData, so that the getters there return the values just
      // fetched.
      rc->Activate();
      Log::Info("Remote data loaded and ready (last fetch time " + rc->LastFetchTime() + ").");
      DisplayData();
      break;
    case LastFetchStatus::Pending: Log::Info("Latest Fetch call still pending."); break;
    case LastFetchStatus::Failure:
      if (rc->LastFailureReason() == FetchFailureReason::Throttled) Log::Info("Fetch throttled until " + rc->ThrottledEnd());
      else Log::Info("Fetch failed for unknown reason");
      break;
    case LastFetchStatus::NoFetchYet: Log::Info("Fetch failed for unknown reason"); break;
  }
}

void GameConfigAds::DisplayData() {
  auto* rc = ServiceRegistry::Get<IRemoteConfigService>();
  if (!rc) return;
  // Without the settings object these six values are skipped, but the four limits below are still
  // taken.
  if (GameConfigSetting* s = GameConfigSetting::instance) {
    s->bMapScene_Show_MenuRate = rc->GetBool("mapscene_show_menurate");
    s->iMapScene_Show_Model = Truncate(rc->GetLong("mapscene_show_model"));
    s->iMapScene_ShowRate_TimeNumber = Truncate(rc->GetLong("mapscene_showrate_timenumber"));
    s->iMinLevel_ShowRate = Truncate(rc->GetLong("min_level_show_rate"));
    s->iMinLevel_ShowAds = Truncate(rc->GetLong("min_level_show_ads"));
    s->iMax_RateCount = Truncate(rc->GetLong("max_rate_count"));
  }
  // Only these four limits come from the remote settings; those of Map, Gameplay and UpLevel keep
  // their values. Truncate wraps large numbers, so 4294967297 would become 1.
  m_nMaxCountMenuHome = Truncate(rc->GetLong("MaxCountMenuHome"));
  m_nMaxCountMenuWin = Truncate(rc->GetLong("MaxCountMenuWin"));
  m_nMaxCountMenuLose = Truncate(rc->GetLong("MaxCountMenuLose"));
  m_nMaxCountPause = Truncate(rc->GetLong("MaxCountPause"));
}

// ---- ads

std::vector<std::string> GameConfigAds::createAdRequest() const { return {"game", "games", "puzzle", "casual", "arcade"}; }

void GameConfigAds::InitAds() {
  if (m_bIsUseBannerAds) RequestBanner();
  if (m_bIsUseInterstitialAds) RequestInterstitial();
  if (m_bIsUseRewardVideoAds) RequestRewardedAd();
}

void GameConfigAds::RequestBanner() {
  IAdsService* ads = Ads();
  if (!ads) return;
  // The old banner is released first, so the component holds one banner at a time.
  if (m_pBannerView) ads->Destroy(m_pBannerView);
  m_eBannerSize = BannerSize::SmartBanner;
  (void)m_arrayAdSizes[4];  // every request takes the smart banner size
  AdHandlers h;
  h.loaded = Guard(alive_, [this](const std::string& response) {
    Log::Info("Banner view loaded an ad with response : " + response);
    // A banner that was switched off while loading is hidden as soon as it arrives.
    if (!m_bIsShowBannerOnLoad && m_pBannerView)
      if (IAdsService* a = Ads()) a->Hide(m_pBannerView);
  });
  h.loadFailed = [](const std::string& e) { Log::Error("Banner view failed to load an ad with error : " + e); };
  h.paid = [](long v, const std::string& c) { Log::Info("Banner view paid " + std::to_string(v) + " " + c + "."); };
  h.impression = [] { Log::Info("Banner view recorded an impression."); };
  h.clicked = [] { Log::Info("Banner view was clicked."); };
  h.opened = [] { Log::Info("Banner view full screen content opened."); };
  h.closed = [] { Log::Info("Banner view full screen content closed."); };
  m_pBannerView = ads->Load(AdFormat::Banner, m_sAndroid_BannerID, createAdRequest(), std::move(h));
}

void GameConfigAds::ShowBanner(bool bShow) {
  if (!m_bIsUseBannerAds) return;
  // Stored before the request below, because the loaded callback reads it.
  m_bIsShowBannerOnLoad = bShow;
  if (!m_pBannerView) RequestBanner();
  IAdsService* ads = Ads();
  // Below the minimum level a request to show is handled as a hide, and recorded as one.
  if (bShow && CanShowAd()) {
    Record("banner show");
    Log::Info("Show banner");
    if (ads && m_pBannerView) ads->Show(m_pBannerView);
  } else {
    Record("banner hide");
    Log::Info("Hide banner");
    if (ads && m_pBannerView) ads->Hide(m_pBannerView);
  }
}

// Returns addresses so the caller can raise or reset the count in place. For a place without a
// counter both pointers are null, so the result must be tested before either is used.
int* GameConfigAds::Counter(ShowAdsMenu place, int*& max) {
  switch (place) {
    case ShowAdsMenu::MainMenu: max = &m_nMaxCountMenuHome; return &m_nCountMenuHome;
    case ShowAdsMenu::Map: max = &m_nMaxCountMenuMap; return &m_nCountMenuMap;
    case ShowAdsMenu::Gameplay: max = &m_nMaxCountMenuGameplay; return &m_nCountMenuGameplay;
    case ShowAdsMenu::Win: max = &m_nMaxCountMenuWin; return &m_nCountMenuWin;
    case ShowAdsMenu::Lose: max = &m_nMaxCountMenuLose; return &m_nCountMenuLose;
    case ShowAdsMenu::UpLevel: max = &m_nMaxCountMenuUpLevel; return &m_nCountMenuUpLevel;
    case ShowAdsMenu::Pause: max = &m_nMaxCountPause; return &m_nCountMenuPause;
    default: max = nullptr; return nullptr;  // WorldSelect and anything outside 0 … 7
  }
}

int GameConfigAds::Count(ShowAdsMenu place) const {
  int* max = nullptr;
  // Counter only hands out addresses and changes no member, so the cast is harmless as long as
  // Count just reads.
  int* c = const_cast<GameConfigAds*>(this)->Counter(place, max);
  return c ? *c : 0;
}

void GameConfigAds::ShowInterstitialAds(ShowAdsMenu place) {
  if (!m_bIsUseInterstitialAds) return;
  // Written before any limit is tested, so each request is recorded; "interstitial shown" marks
  // those that reach Show.
  Record(std::string("interstitial ") + ShowAdsMenuName(place));
  // The minimum level holds back Win and Lose only. It is tested before the counter, so calls
  // below that level do not use up turns.
  if ((place == ShowAdsMenu::Win || place == ShowAdsMenu::Lose) && !CanShowAd()) return;
  int* max = nullptr;
  int* count = Counter(place, max);
  if (!count) return;
  // A limit of 0 switches the place off and leaves its count alone.
  if (*max == 0) return;
  // Until bIsShowedAdsMainMenu is set, main menu calls are counted but show nothing. The count can
  // pass the limit this way, so the test below must stay "less than" and not become an equality.
  if (place == ShowAdsMenu::MainMenu && !bIsShowedAdsMainMenu) {
    ++*count;
    return;
  }
  // With a limit of 3, the first two calls raise the count from 1 to 2 and to 3; the third gets
  // past this test and the count returns to 1.
  if (*count < *max) {
    ++*count;
    return;
  }
  *count = 1;
  // The flag serves for one turn and has to be set again before the main menu can reach an ad.
  if (place == ShowAdsMenu::MainMenu) bIsShowedAdsMainMenu = false;
  IAdsService* ads = Ads();
  // The count has already been reset, so a turn without a ready ad is spent: the request made here
  // serves a later turn, not this one.
  if (!m_pInterstitialAds) {
    RequestInterstitial();
    return;
  }
  if (ads && ads->CanShow(m_pInterstitialAds)) {
    Record(std::string("interstitial shown ") + ShowAdsMenuName(place));
    ads->Show(m_pInterstitialAds);
  } else {
    RequestInterstitial();
    Log::Info("=> Interstitial is not load!");
  }
}

void GameConfigAds::RequestInterstitial() {
  IAdsService* ads = Ads();
  if (!ads) return;
  // Both handles are released, so a load still in progress is dropped and started afresh instead
  // of leaving two ads alive.
  if (m_pInterstitialAds) ads->Destroy(m_pInterstitialAds);
  if (loadingInterstitial_) ads->Destroy(loadingInterstitial_);
  m_pInterstitialAds = 0;
  Log::Info("Requesting interstitial ad.");
  AdHandlers h;
  h.loaded = Guard(alive_, [this](const std::string& response) {
    Log::Info("Interstitial ad loaded with response : " + response);
    // Relies on this callback running after Load has returned, since loadingInterstitial_ gets its
    // value from that return.
    m_pInterstitialAds = loadingInterstitial_;
    loadingInterstitial_ = 0;
  });
  h.loadFailed = Guard(alive_, [this](const std::string& e) {
    Log::Error("interstitial ad failed to load an ad with error : " + e);
    // Destroying the ad destroys this very callback: it goes last.
    const auto failed = loadingInterstitial_;
    loadingInterstitial_ = 0;
    if (IAdsService* a = Ads(); a && failed) a->Destroy(failed);
  });
  h.closed = Guard(alive_, [this] {
    Log::Info("Interstitial ad full screen content closed.");
    // Comes last because it destroys the ad that this callback belongs to.
    RequestInterstitial();
  });
  h.openFailed = Guard(alive_, [this](const std::string& e) {
    Log::Error("Interstitial ad failed to open full screen content with error : " + e);
    RequestInterstitial();
  });
  h.paid = [](long v, const std::string& c) { Log::Info("Interstitial ad paid " + std::to_string(v) + " " + c + "."); };
  h.impression = [] { Log::Info("Interstitial ad recorded an impression."); };
  h.clicked = [] { Log::Info("Interstitial ad was clicked."); };
  h.opened = [] { Log::Info("Interstitial ad full screen content opened."); };
  loadingInterstitial_ = ads->Load(AdFormat::Interstitial, m_sAndroid_InterstitialID, createAdRequest(), std::move(h));
}

// An ad that is still loading does not count, as only the ready handle is asked about.
bool GameConfigAds::CheckAdsFull_Available() const {
  IAdsService* ads = Ads();
  return ads && m_pInterstitialAds && ads->CanShow(m_pInterstitialAds);
}

bool GameConfigAds::CheckAds_RewardAvailable() const {
  IAdsService* ads = Ads();
  return ads && rewardVideoAd && ads->CanShow(rewardVideoAd);
}

bool GameConfigAds::CanShowAd() const {
  // With the fallback of 4, a stored MAX_UNLOCK of 3 is refused and 4 is accepted. A player with
  // nothing stored counts as 1.
  int minLevel = GameConfigSetting::instance ? GameConfigSetting::instance->iMinLevel_ShowAds : 4;
  return Settings::GetInt("MAX_UNLOCK", 1) >= minLevel;
}

void GameConfigAds::ShowRewardVideoAds(std::function<void()> ActOK, std::function<void()> ActSkip) {
  // A missing action becomes an empty function, and both replace the pair from the previous call.
  OnAction_AfterAdsFinish = ActOK ? std::move(ActOK) : [] {};
  OnAction_AfterAdsSkip = ActSkip ? std::move(ActSkip) : [] {};
  // Cleared for each video, so the outcome of an earlier one cannot block the actions of this one.
  m_bIsCallActionFinish = m_bIsCallActionSkip = m_bIsAdRewardOpen = false;
  IAdsService* ads = Ads();
  // Neither action is called on this path. The call only starts loading an ad for a later attempt,
  // so the caller must not wait for an answer.
  if (!ads || !rewardVideoAd || !ads->CanShow(rewardVideoAd)) {
    Record("reward unavailable");
    RequestRewardedAd();
    return;
  }
  Record("reward show");
  ads->Show(rewardVideoAd);
}

Routine GameConfigAds::IECheckRewardClosed() {
  // Real time: the revive offer freezes the game clock while the video plays.
  co_await WaitForSecondsRealtime(1.5f);
  // The wait leaves time for a reward reported after the close. The skip action runs only if the
  // video did open, no reward came and no skip has been reported.
  if (m_bIsAdRewardOpen && !m_bIsCallActionFinish && !m_bIsCallActionSkip) {
    m_bIsCallActionSkip = true;
    if (OnAction_AfterAdsSkip) OnAction_AfterAdsSkip();
    Log::Info("Rewarded ad closed before the reward: skipped.");
  }
}

void GameConfigAds::RequestRewardedAd() {
  IAdsService* ads = Ads();
  if (!ads) return;
  // The ready ad and one still loading are both released, so a new request never leaves an older
  // rewarded ad behind.
  if (rewardVideoAd) ads->Destroy(rewardVideoAd);
  if (loadingReward_) ads->Destroy(loadingReward_);
  rewardVideoAd = 0;
  AdHandlers h;
  h.loaded = Guard(alive_, [this](const std::string& response) {
    Log::Info("Rewarded ad loaded with response : " + response);
    rewardVideoAd = loadingReward_;
    loadingReward_ = 0;
    Log::Info("-------------------------> Call RegisterEventHandlers");
  });
  h.loadFailed = Guard(alive_, [this](const std::string& e) {
    Log::Error("Rewarded ad failed to load an ad with error : " + e);
    // Destroying the ad destroys this very callback: it goes last.
    const auto failed = loadingReward_;
    loadingReward_ = 0;
    if (IAdsService* a = Ads(); a && failed) a->Destroy(failed);
  });
  h.opened = Guard(alive_, [this] {
    Log::Info("Rewarded ad full screen content opened.");
    // Rewards and the check after closing count only once this is set.
    m_bIsAdRewardOpen = true;
  });
  h.rewarded = Guard(alive_, [this](const std::string& type, double amount) {
    Log::Info("Rewarded ad rewarded the user. Type: " + type + ", amount: " + std::to_string(amount) + ".");
    // A second reward report for the same video is ignored, so the finish action runs once per
    // showing.
    if (m_bIsAdRewardOpen && !m_bIsCallActionFinish) {
      m_bIsCallActionFinish = true;
      if (OnAction_AfterAdsFinish) OnAction_AfterAdsFinish();
    }
  });
  // Closing does not tell whether the reward was earned, so the decision is left to
  // IECheckRewardClosed.
  h.closed = Guard(alive_, [this] {
    Log::Info("Rewarded ad full screen content closed.");
    RequestRewardedAd();
    StartCoroutine(IECheckRewardClosed());
  });
  h.openFailed = Guard(alive_, [this](const std::string& e) {
    Log::Error("Rewarded ad failed to open full screen content with error : " + e);
    // A video that failed to open has no reward to wait for, so the skip is reported at once.
    // IECheckRewardClosed could not do it, as it requires m_bIsAdRewardOpen.
    if (!m_bIsCallActionSkip) {
      Log::Info("Rewarded ad failed to open: skipped.");
      m_bIsCallActionSkip = true;
      if (OnAction_AfterAdsSkip) OnAction_AfterAdsSkip();
    }
    RequestRewardedAd();
  });
  h.paid = [](long v, const std::string& c) { Log::Info("Rewarded ad paid " + std::to_string(v) + " " + c + "."); };
  h.impression = [] { Log::Info("Rewarded ad recorded an impression."); };
  h.clicked = [] { Log::Info("Rewarded ad was clicked."); };
  loadingReward_ = ads->Load(AdFormat::Rewarded, m_sAndroid_RewardVideoID, createAdRequest(), std::move(h));
}

// ---- review

void GameConfigAds::ShowRateInApp() {
  // Tested here so that a missing service is logged and no coroutine starts. The coroutine looks
  // the service up again because it may be gone after the wait.
  if (!ServiceRegistry::Get<IReviewService>()) {
    Log::Warn("review: no review service");
    return;
  }
  StartCoroutine(IEShowRateInApp());
}

// reviewStep_ carries the progress: 0 while the flow is requested, 1 once the service has
// answered, 2 when the launched flow has ended. An empty reviewError_ at step 1 means success.
Routine GameConfigAds::IEShowRateInApp() {
  // Real time: the rate menus freeze the game clock.
  co_await WaitForSecondsRealtime(0.1f);
  // The flow's answers land in members: a capture of anything owning in a co_await
  // expression is not safe with GCC 12 (its temporaries may be destroyed twice).
  reviewStep_ = 0;
  reviewError_.clear();
  auto* r = ServiceRegistry::Get<IReviewService>();
  if (!r) co_return;
  r->RequestReviewFlow(Guard(alive_, [this](const std::string& e) {
    // The error is stored before the step that releases the waiting coroutine, which reads it
    // next.
    reviewError_ = e;
    reviewStep_ = 1;
  }));
  co_await WaitUntil([this] { return reviewStep_ == 1; });
  if (!reviewError_.empty()) {
    Log::Warn("review: " + reviewError_);
    co_return;
  }
  reviewActive_ = true;
  r = ServiceRegistry::Get<IReviewService>();
  if (!r) co_return;
  r->LaunchReviewFlow(Guard(alive_, [this] { reviewStep_ = 2; }));
  co_await WaitUntil([this] { return reviewStep_ == 2; });
  reviewActive_ = false;
}

// ---- analytics

void GameConfigAds::AnalyticLogEvent_WIN(int iLevel) {
  // Winning level 12 sends "Win_level_12" as Complete_Level; AnalyticLogEvent_LOSE sends
  // "Lose_level_12" under its own event name.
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
  // Level 12 in PlayScene gives "AND_PlayScene_Level_12". Other scenes, or a PlayScene without a
  // map player, send just the prefix and the scene name.
  if (scene == "PlayScene" && PLayerInfo::MapPlayer) value += "_Level_" + std::to_string(PLayerInfo::MapPlayer->Level());
  Analytics::SetUserProperty("Player_Current_Screen", value);
}

// Returns the live list, not a copy, so later ad calls change what the caller sees.
const std::vector<std::string>& GameConfigAds::Recorded() { return Calls(); }

// Empties the text lines only; the counters, flags and loaded ads stay as they are.
void GameConfigAds::ClearRecorded() { Calls().clear(); }

// The ad policy against a scripted advertising service: per-place counters, the level gate,
// banner show and hide, the rewarded exchange and its close check, the remote settings with
// their defaults and truncation, and the review flow.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/headless/Harness.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/ServiceRegistry.h"
#include "platform/engine/Time.h"
#include "platform/services/ScriptedAds.h"
#include "platform/services/ScriptedRemoteConfig.h"
#include "platform/services/ScriptedReview.h"
#include "platform/store/Settings.h"
#include "progress/GameConfigSetting.h"
#include "services/GameConfigAds.h"

namespace {

// The tests drive the ad and settings controllers frame by frame against scripted services, then
// read back counters, flags, the services' own records and the captured log lines. SetUp only
// provides the services; the controllers come to life in Start, so a test scripts failed loads,
// fetch outcomes and the saved level first and calls Start after. Limits written by hand go in
// after Start, because the fetch answered there writes the same fields. Delayed answers and timers
// need further frames, which Step and RunSeconds supply.
class AdsPolicy : public ::testing::Test {
 protected:
  // Declared first, so it is built before the other members and destroyed after them.
  std::unique_ptr<Harness> h = std::make_unique<Harness>();
  std::shared_ptr<ScriptedAds> ads = std::make_shared<ScriptedAds>();
  std::shared_ptr<ScriptedRemoteConfig> rc = std::make_shared<ScriptedRemoteConfig>();
  // Filled by the log listener. It is destroyed before the harness, which is why TearDown takes
  // the listener off first.
  std::vector<std::string> log;
  // Null until Start, and never deleted here. A test that replaces the harness must call Start
  // again before using A or S.
  GameConfigAds* A = nullptr;
  GameConfigSetting* S = nullptr;

  void SetUp() override {
    ServiceRegistry::Provide<IAdsService>(ads);
    ServiceRegistry::Provide<IRemoteConfigService>(rc);
    // The listener receives a view, so the line is copied into a string of its own before it is
    // kept.
    Log::SetListener([this](Log::Level, std::string_view line) { log.emplace_back(line); });
    // Far above the gate of 4, so the level holds nothing back unless a test writes a lower value
    // before it asks for an ad.
    Settings::SetInt("MAX_UNLOCK", 5000);
  }
  // Runs while the members still exist; a line logged during the harness's destruction would
  // otherwise be pushed into a destroyed vector.
  void TearDown() override { Log::SetListener({}); }

  // The two surviving controllers, started, with their first loads answered.
  void Start() {
    S = GameObject::Create("GameConfigSetting")->AddComponent<GameConfigSetting>();
    A = GameObject::Create("GameConfigAds")->AddComponent<GameConfigAds>();
    h->Step(3);
  }
  // Compares whole lines. A line with a changing tail needs a prefix search instead, as for the
  // last fetch time.
  bool Logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }
  // Asks `n` times at a place and returns after which requests (1-based) an ad was shown.
  std::vector<int> Ask(ShowAdsMenu place, int n) {
    std::vector<int> shown;
    for (int i = 1; i <= n; ++i) {
      // A show is credited to the request that raised the service's counter. Numbering restarts at
      // 1 on each call, while the controller's own counter carries on from the previous call.
      int before = ads->shows;
      A->ShowInterstitialAds(place);
      h->Step(2);  // the close answer comes and the next interstitial loads
      if (ads->shows > before) shown.push_back(i);
    }
    return shown;
  }
};

TEST_F(AdsPolicy, EachPlaceShowsOnEveryNthRequest) {
  Start();
  struct Case {
    ShowAdsMenu place;
    int max;
    std::vector<int> shown;
  };
  // Six requests divide evenly by the limits 1, 2 and 3, so each showing case ends on a show. That
  // is why the Win counter is already back at 1 when the later case with limit 0 checks it.
  // WorldSelect shows nothing even at limit 1.
  const std::vector<Case> cases = {
      {ShowAdsMenu::Win, 3, {3, 6}},
      {ShowAdsMenu::Lose, 1, {1, 2, 3, 4, 5, 6}},
      {ShowAdsMenu::UpLevel, 2, {2, 4, 6}},
      {ShowAdsMenu::Win, 0, {}},
      {ShowAdsMenu::WorldSelect, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ShowAdsMenuName(c.place) + std::string(" every ") + std::to_string(c.max));
    // All three limits get the same number, so a case need not say which field belongs to its
    // place.
    A->m_nMaxCountMenuWin = A->m_nMaxCountMenuLose = A->m_nMaxCountMenuUpLevel = c.max;
    EXPECT_EQ(Ask(c.place, 6), c.shown);
    if (c.max == 0) {
      EXPECT_EQ(A->Count(c.place), 1);  // never touched
    }
  }
}

TEST_F(AdsPolicy, TheLevelGateHoldsWinLoseAndTheBannerOnly) {
  Settings::SetInt("MAX_UNLOCK", 3);  // below min_level_show_ads 4
  Start();
  A->m_nMaxCountMenuHome = 1;  // the fetch brought the registered 999
  EXPECT_EQ(Ask(ShowAdsMenu::Win, 2), std::vector<int>{});
  EXPECT_EQ(Ask(ShowAdsMenu::Lose, 2), std::vector<int>{});
  // A request held back by the gate is not counted either: after two of them the counter still
  // stands at 1.
  EXPECT_EQ(A->Count(ShowAdsMenu::Win), 1);
  EXPECT_EQ(Ask(ShowAdsMenu::UpLevel, 2), (std::vector<int>{1, 2}));
  EXPECT_EQ(Ask(ShowAdsMenu::MainMenu, 1), std::vector<int>{1});
  A->ShowBanner(true);
  h->Step(2);
  EXPECT_FALSE(ads->BannerVisible());
  // The gate is inclusive, level 4 passing a minimum of 4, and the saved level is read again on
  // the next call, without a restart.
  Settings::SetInt("MAX_UNLOCK", 4);
  A->ShowBanner(true);
  h->Step(1);
  EXPECT_TRUE(ads->BannerVisible());
  A->ShowBanner(false);
  EXPECT_FALSE(ads->BannerVisible());
}

TEST_F(AdsPolicy, TheHomeInterstitialShowsOncePerRun) {
  Start();
  EXPECT_EQ(A->m_nMaxCountMenuHome, 999);  // registered default after a fetch without the key
  A->m_nMaxCountMenuHome = 1;
  // Limit 1 makes every request due, so only the once-per-run rule can hold back requests 2 to 5.
  EXPECT_EQ(Ask(ShowAdsMenu::MainMenu, 5), std::vector<int>{1});
  // False once the run's single show has been used.
  EXPECT_FALSE(A->bIsShowedAdsMainMenu);
  EXPECT_EQ(A->Count(ShowAdsMenu::MainMenu), 5);  // still counted
}

TEST_F(AdsPolicy, ADueInterstitialNotLoadedLoadsAndWaitsAFullPeriod) {
  // Set before Start, because the first interstitial load happens there.
  ads->failLoads[AdFormat::Interstitial] = true;
  Start();
  A->m_nMaxCountMenuWin = 2;
  EXPECT_EQ(Ask(ShowAdsMenu::Win, 2), std::vector<int>{});
  EXPECT_TRUE(Logged("interstitial ad failed to load an ad with error : No fill"));
  // The due request starts the period over although nothing was shown, so the failed load costs a
  // whole period and not just one request.
  EXPECT_EQ(A->Count(ShowAdsMenu::Win), 1);
  const auto loads = std::count(ads->calls.begin(), ads->calls.end(), "load Interstitial house-interstitial");
  EXPECT_EQ(loads, 2);  // start-up, then the due request
  ads->failLoads[AdFormat::Interstitial] = false;
  // No retry until the next due request (4): it loads again and shows nothing; 6 shows.
  EXPECT_EQ(Ask(ShowAdsMenu::Win, 3), std::vector<int>{});
  // This is request 6 overall. Request 4 started the load that now succeeds, request 5 was not
  // due, and Ask numbers the single request here as 1.
  EXPECT_EQ(Ask(ShowAdsMenu::Win, 1), std::vector<int>{1});
}

TEST_F(AdsPolicy, RequestsCarryTheKeywordsAndTheBannerHidesWhenNotWanted) {
  Start();
  EXPECT_EQ(ads->lastKeywords, (std::vector<std::string>{"game", "games", "puzzle", "casual", "arcade"}));
  EXPECT_FALSE(ads->BannerVisible());  // loaded while not wanted: hidden
  EXPECT_TRUE(Logged("Banner view loaded an ad with response : scripted"));
  A->ShowBanner(true);
  // No frame is stepped: the banner is already loaded, so the call shows it at once.
  EXPECT_TRUE(ads->BannerVisible());
  A->m_bIsUseBannerAds = false;
  A->ShowBanner(false);
  EXPECT_TRUE(ads->BannerVisible());  // banners not in use: nothing changes
}

// Held through a shared pointer that the callbacks copy, so a callback kept by the controller can
// still count after the test's own scope has ended.
struct Calls {
  int ok = 0, skip = 0;
};

// Each outcome must run exactly one of the two callbacks. The cases share one controller, so the
// frames at the end of each round are needed for the next round's availability check.
TEST_F(AdsPolicy, RewardedOutcomes) {
  struct Case {
    const char* what;
    ScriptedAds::Outcome outcome;
    int ok, skip;
  };
  const std::vector<Case> cases = {
      {"reward then close", ScriptedAds::Outcome::RewardThenClose, 1, 0},
      {"closed early", ScriptedAds::Outcome::CloseWithoutReward, 0, 1},
      {"open failure", ScriptedAds::Outcome::OpenFail, 0, 1},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(A->CheckAds_RewardAvailable());
    auto calls = std::make_shared<Calls>();
    ads->nextShows = {c.outcome};
    A->ShowRewardVideoAds([calls] { ++calls->ok; }, [calls] { ++calls->skip; });
    h->Step(1);
    if (c.outcome == ScriptedAds::Outcome::CloseWithoutReward) {
      // 1.4 s stays just short of the check; the 2 s that follow carry the wait well past it.
      h->RunSeconds(1.4f);
      EXPECT_EQ(calls->skip, 0);  // the close check waits 1.5 s
    }
    h->RunSeconds(2.f);
    EXPECT_EQ(calls->ok, c.ok);
    EXPECT_EQ(calls->skip, c.skip);
    h->Step(2);  // the next video loads
  }
}

TEST_F(AdsPolicy, TheCloseCheckRunsWithTheClockFrozen) {
  Start();
  auto calls = std::make_shared<Calls>();
  ads->nextShows = {ScriptedAds::Outcome::CloseWithoutReward};
  // With scaled time standing still, the skip can only arrive if the close check counts unscaled
  // time.
  Time::timeScale = 0.f;
  A->ShowRewardVideoAds(nullptr, [calls] { ++calls->skip; });
  h->RunSeconds(2.f);
  // The scale is shared by the whole process, so it is put back before the test ends.
  Time::timeScale = 1.f;
  EXPECT_EQ(calls->skip, 1);
}

TEST_F(AdsPolicy, NothingLoadedRunsNoCallbackAndLoadsAgain) {
  ads->failLoads[AdFormat::Rewarded] = true;
  Start();
  EXPECT_FALSE(A->CheckAds_RewardAvailable());
  auto calls = std::make_shared<Calls>();
  A->ShowRewardVideoAds([calls] { ++calls->ok; }, [calls] { ++calls->skip; });
  // Longer than the 1.5 s close check, so a late skip would be noticed.
  h->RunSeconds(2.f);
  EXPECT_EQ(calls->ok + calls->skip, 0);
  // One load at start-up and one from the request that found nothing ready.
  EXPECT_EQ(std::count(ads->calls.begin(), ads->calls.end(), "load Rewarded house-rewarded"), 2);
  EXPECT_TRUE(Logged("Rewarded ad failed to load an ad with error : No fill"));
}

TEST_F(AdsPolicy, WithNoServiceEveryCallerTakesItsNoVideoPath) {
  // SetUp has already provided both services; they are removed before Start so that the
  // controllers never get hold of them.
  ServiceRegistry::Clear();
  Start();
  EXPECT_FALSE(A->CheckAds_RewardAvailable());
  EXPECT_FALSE(A->CheckAdsFull_Available());
  A->ShowInterstitialAds(ShowAdsMenu::Win);
  A->ShowBanner(true);
  auto calls = std::make_shared<Calls>();
  A->ShowRewardVideoAds([calls] { ++calls->ok; }, [calls] { ++calls->skip; });
  h->RunSeconds(2.f);
  EXPECT_EQ(calls->ok + calls->skip, 0);
  EXPECT_TRUE(Logged("Could not resolve all remote configuration dependencies: no service"));
}

// ---- remote settings

TEST_F(AdsPolicy, FetchedSettingsReachTheirTargetsTruncatedTo32Bits) {
  rc->values = {{"mapscene_show_menurate", false},
                {"mapscene_showrate_timenumber", int64_t{0}},
                {"min_level_show_rate", int64_t{(1LL << 32) + 7}},
                {"min_level_show_ads", 6.9},
                {"MaxCountMenuWin", int64_t{3}},
                {"MaxCountMenuLose", std::string("2")},  // wrong type: the registered default
                {"MaxCountPause", int64_t{0xFFFFFFFFLL}}};
  Start();
  EXPECT_EQ(rc->lastCacheSeconds, 0.0);
  EXPECT_FALSE(S->bMapScene_Show_MenuRate);
  EXPECT_EQ(S->iMapScene_ShowRate_TimeNumber, 0);
  // 2^32 + 7 keeps only its low 32 bits, which are 7.
  EXPECT_EQ(S->iMinLevel_ShowRate, 7);
  // 6.9 is cut off, not rounded.
  EXPECT_EQ(S->iMinLevel_ShowAds, 6);
  EXPECT_EQ(S->iMapScene_Show_Model, 1);   // missing: registered default
  EXPECT_EQ(S->iMax_RateCount, 5);
  EXPECT_EQ(A->m_nMaxCountMenuHome, 999);  // missing: registered default, not the code's 1
  EXPECT_EQ(A->m_nMaxCountMenuWin, 3);
  EXPECT_EQ(A->m_nMaxCountMenuLose, 1);
  // 0xFFFFFFFF has all 32 bits set, which reads as -1 in a signed int.
  EXPECT_EQ(A->m_nMaxCountPause, -1);
  for (const char* line : {"RemoteConfig configured and ready!", "Fetching data...", "Fetch completed successfully!"})
    EXPECT_TRUE(Logged(line)) << line;
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) { return l.rfind("Remote data loaded and ready (last fetch time ", 0) == 0; }));
}

TEST_F(AdsPolicy, AFetchThatDidNotSucceedLeavesTheTargetsTheirOwnValues) {
  struct Case {
    const char* what;
    std::string availability;
    ScriptedRemoteConfig::Outcome outcome;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"error", "available", ScriptedRemoteConfig::Outcome::Error, {"Fetch encountered an error.", "Fetch failed for unknown reason"}},
      {"throttled", "available", ScriptedRemoteConfig::Outcome::Throttled,
       {"Fetch encountered an error.", "Fetch throttled until 2026-12-25 13:00:00 UTC"}},
      {"pending", "available", ScriptedRemoteConfig::Outcome::Pending, {"Latest Fetch call still pending."}},
      {"cancelled", "available", ScriptedRemoteConfig::Outcome::Cancelled, {"Fetch canceled."}},
      {"unavailable", "unavailable", ScriptedRemoteConfig::Outcome::Success,
       {"Could not resolve all remote configuration dependencies: unavailable"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The old harness must be gone before the next is built; a plain assignment would build the
    // new one while the old still lives.
    h.reset();
    h = std::make_unique<Harness>();
    rc = std::make_shared<ScriptedRemoteConfig>();
    ServiceRegistry::Provide<IRemoteConfigService>(rc);
    ServiceRegistry::Provide<IAdsService>(ads);
    // Two cases share the line "Fetch encountered an error.", so lines of an earlier case must not
    // answer for a later one.
    log.clear();
    rc->availability = c.availability;
    rc->outcomes = {c.outcome};
    rc->values = {{"MaxCountMenuWin", int64_t{7}}, {"min_level_show_rate", int64_t{15}}};
    Start();
    for (const auto& l : c.lines) EXPECT_TRUE(Logged(l)) << l;
    // The scripted 7 and 15 must not get through, nor the registered 999: these are the values the
    // fields have before any fetch.
    EXPECT_EQ(A->m_nMaxCountMenuWin, 1);
    EXPECT_EQ(A->m_nMaxCountMenuHome, 1);
    EXPECT_EQ(S->iMinLevel_ShowRate, 10);
    EXPECT_EQ(S->iMapScene_ShowRate_TimeNumber, 8);
  }
}

// ---- review

TEST_F(AdsPolicy, TheReviewFlowLaunchesOnlyWhenItsRequestSucceeds) {
  auto review = std::make_shared<ScriptedReview>();
  ServiceRegistry::Provide<IReviewService>(review);
  Start();
  review->requestError = "no store page address";
  A->ShowRateInApp();
  h->RunSeconds(0.5f);
  EXPECT_EQ(review->requests, 1);
  EXPECT_EQ(review->launches, 0);
  review->requestError = "";
  A->ShowRateInApp();
  h->Step(3);
  EXPECT_EQ(review->requests, 1);  // waits 0.1 s first
  h->RunSeconds(0.5f);
  // A failed request does not block the next call, which asks the service again.
  EXPECT_EQ(review->requests, 2);
  EXPECT_EQ(review->launches, 1);
}

}  // namespace

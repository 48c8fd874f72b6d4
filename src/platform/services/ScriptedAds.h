#pragma once
// An advertising service for tests: each outcome on demand. Loads succeed unless the format is
// set to fail; a full-screen show plays the next scripted outcome. Answers come at the next
// frame's poll step, as a real service's would.
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/services/AdsService.h"

class ScriptedAds : public IAdsService {
 public:
  enum class Outcome { Close, OpenFail, RewardThenClose, CloseWithoutReward };

  /// Loads of this format fail ("No fill"). Default: none fails.
  std::map<AdFormat, bool> failLoads;
  /// Outcomes of the next full-screen shows, in order; when empty, Close (interstitial) or
  /// RewardThenClose (rewarded).
  std::deque<Outcome> nextShows;
  /// Each call as text ("load Interstitial unit", "show 3", "hide 1", "destroy 2").
  std::vector<std::string> calls;

  int Load(AdFormat format, const std::string& unitId, const std::vector<std::string>& keywords, AdHandlers handlers) override;
  bool CanShow(int ad) const override;
  void Show(int ad) override;
  void Hide(int ad) override;
  void Destroy(int ad) override;

  /// Whether a banner is loaded and visible.
  bool BannerVisible() const;
  /// Full-screen shows so far.
  int shows = 0;
  /// The keywords of the last load.
  std::vector<std::string> lastKeywords;

 private:
  struct Ad {
    AdFormat format;
    AdHandlers h;
    bool loaded = false;
    bool visible = false;
  };
  std::map<int, Ad> ads_;
  int next_ = 1;
};

const char* AdFormatName(AdFormat f);

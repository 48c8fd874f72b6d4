/*
 * Plays an ad network from a script, with a table of ads keyed by the id that Load hands out. Load
 * and full-screen shows settle their outcome during the call, then post the handler calls to the
 * main queue. The posted work carries the id and looks it up again, so an ad destroyed in between
 * stays silent. Banners skip the queue: showing and hiding them only flips a flag.
 */
#include "platform/services/ScriptedAds.h"

#include "platform/engine/MainQueue.h"

const char* AdFormatName(AdFormat f) {
  switch (f) {
    case AdFormat::Banner: return "Banner";
    case AdFormat::Interstitial: return "Interstitial";
    case AdFormat::Rewarded: return "Rewarded";
  }
  return "?";
}

int ScriptedAds::Load(AdFormat format, const std::string& unitId, const std::vector<std::string>& keywords, AdHandlers handlers) {
  int id = next_++;
  calls.push_back(std::string("load ") + AdFormatName(format) + " " + unitId);
  lastKeywords = keywords;
  ads_[id] = Ad{format, std::move(handlers)};
  // Settled now, so changing failLoads later does not affect this load. count() comes first
  // because operator[] would insert an entry for the format.
  bool fail = failLoads.count(format) && failLoads[format];
  MainQueue::Post([this, id, fail] {
    auto it = ads_.find(id);
    if (it == ads_.end()) return;
    // A copy: a handler may destroy its own ad, and with it the handlers in the table.
    AdHandlers h = it->second.h;
    if (fail) {
      if (h.loadFailed) h.loadFailed("No fill");
      return;
    }
    // Set before the handler runs, so a handler that calls CanShow for this ad gets true.
    it->second.loaded = true;
    if (h.loaded) h.loaded("scripted");
  });
  return id;
}

bool ScriptedAds::CanShow(int ad) const {
  auto it = ads_.find(ad);
  return it != ads_.end() && it->second.loaded;
}

void ScriptedAds::Show(int ad) {
  calls.push_back("show " + std::to_string(ad));
  auto it = ads_.find(ad);
  if (it == ads_.end()) return;
  if (it->second.format == AdFormat::Banner) {
    it->second.visible = true;
    return;
  }
  ++shows;
  Outcome outcome = it->second.format == AdFormat::Rewarded ? Outcome::RewardThenClose : Outcome::Close;
  // Only full-screen shows of a known ad take a scripted outcome; a banner returns above and
  // leaves the queue as it is.
  if (!nextShows.empty()) {
    outcome = nextShows.front();
    nextShows.pop_front();
  }
  MainQueue::Post([this, ad, outcome] {
    auto f = ads_.find(ad);
    if (f == ads_.end()) return;
    AdHandlers h = f->second.h;  // the handlers may destroy this ad
    if (outcome == Outcome::OpenFail) {
      if (h.openFailed) h.openFailed("scripted open failure");
      return;
    }
    if (h.opened) h.opened();
    if (h.impression) h.impression();
    // Close and CloseWithoutReward run the same way, without a reward; the reward comes before
    // closed.
    if (outcome == Outcome::RewardThenClose && h.rewarded) h.rewarded("revive", 1);
    if (h.closed) h.closed();
  });
}

void ScriptedAds::Hide(int ad) {
  calls.push_back("hide " + std::to_string(ad));
  auto it = ads_.find(ad);
  if (it != ads_.end()) it->second.visible = false;
}

void ScriptedAds::Destroy(int ad) {
  calls.push_back("destroy " + std::to_string(ad));
  ads_.erase(ad);
}

bool ScriptedAds::BannerVisible() const {
  for (const auto& [id, a] : ads_)
    if (a.format == AdFormat::Banner && a.loaded && a.visible) return true;
  return false;
}

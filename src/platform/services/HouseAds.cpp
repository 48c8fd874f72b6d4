/*
 * Fills ad requests with promoted apps from the catalogue callback and puts them on screen through
 * the view callbacks. Load enters an ad in ads_ and answers from a task on MainQueue; Show then
 * turns on a banner or opens a card. bannerShown_ and card_ hold the id on screen, 0 for none, so
 * there is one banner and one card at a time. Tick counts down a rewarded card and CloseCard ends
 * it. Handlers may destroy ads, so posted tasks look the id up again.
 */
#include "platform/services/HouseAds.h"

#include "platform/engine/MainQueue.h"

int HouseAds::Load(AdFormat format, const std::string& unitId, const std::vector<std::string>&, AdHandlers handlers) {
  (void)unitId;
  const int id = next_++;
  ads_[id] = Ad{format, std::move(handlers), {}};
  // The catalogue is read when the answer comes, as a network service would fill it then.
  MainQueue::Post([this, id, format] {
    auto it = ads_.find(id);
    if (it == ads_.end()) return;
    // Set even when no app fits: Refresh uses it to find banners that were turned down and can be
    // filled later.
    it->second.answered = true;
    std::vector<HousePromo> fit = Fitting(format);
    if (fit.empty()) {
      // A copy: a handler may destroy its own ad, and with it the handlers in the table.
      AdHandlers h = it->second.h;
      if (h.loadFailed) h.loadFailed("no promoted app prepared");
      return;
    }
    // With 3 fitting apps and rotate_ at 4, this picks index 1. The counter is shared by all
    // formats.
    it->second.promo = fit[static_cast<size_t>(rotate_++) % fit.size()];  // each load the next app
    it->second.loaded = true;
    std::string name = it->second.promo.name;
    AdHandlers h = it->second.h;
    if (h.loaded) h.loaded("house ad: " + name);
    // Goes by id, as the handler may have erased the entry. A banner shown before it was loaded
    // appears now.
    UpdateBanner(id);
  });
  return id;
}

// A banner needs only a name, the other formats need a picture. Without a catalogue nothing fits.
std::vector<HousePromo> HouseAds::Fitting(AdFormat format) const {
  std::vector<HousePromo> fit;
  for (auto& p : catalogue ? catalogue() : std::vector<HousePromo>{})
    if (format == AdFormat::Banner ? !p.name.empty() : !p.picture.empty()) fit.push_back(p);
  return fit;
}

// Several changes in a row lead to one Refresh. The flag is cleared before Refresh runs, so a
// change made during it posts another.
void HouseAds::CatalogueChanged() {
  if (refreshPending_) return;
  refreshPending_ = true;
  MainQueue::Post([this] {
    refreshPending_ = false;
    Refresh();
  });
}

void HouseAds::Refresh() {
  const std::vector<HousePromo> all = catalogue ? catalogue() : std::vector<HousePromo>{};
  // Filled in a second loop, because the loaded handlers may erase ads and would upset the walk
  // over ads_.
  std::vector<int> bannersToLoad;
  for (auto& [id, ad] : ads_) {
    if (!ad.loaded) {
      if (ad.answered && ad.format == AdFormat::Banner) bannersToLoad.push_back(id);
      continue;
    }
    // The same app: a picture that arrives late replaces the one it had, never with none.
    for (const HousePromo& p : all) {
      if (p.package != ad.promo.package || p.name != ad.promo.name) continue;
      if (!p.icon.empty()) ad.promo.icon = p.icon;
      if (!p.picture.empty()) ad.promo.picture = p.picture;
      break;
    }
    if (id == bannerShown_ && view.showBanner) view.showBanner(ad.promo);
  }
  for (int id : bannersToLoad) {
    std::vector<HousePromo> fit = Fitting(AdFormat::Banner);
    auto it = ads_.find(id);
    if (fit.empty() || it == ads_.end()) return;
    it->second.promo = fit[static_cast<size_t>(rotate_++) % fit.size()];
    it->second.loaded = true;
    std::string name = it->second.promo.name;
    AdHandlers h = it->second.h;  // a copy: a handler may destroy its own ad
    if (h.loaded) h.loaded("house ad: " + name);
    UpdateBanner(id);
  }
}

// A card waits until no other card is open; a banner can show beside one.
bool HouseAds::CanShow(int ad) const {
  auto it = ads_.find(ad);
  return it != ads_.end() && it->second.loaded && (it->second.format == AdFormat::Banner || card_ == 0);
}

// Decides the banner from loaded and visible alone. A newly shown banner takes the place of the
// old one, and hiding an ad that is not on screen leaves the view as it is.
void HouseAds::UpdateBanner(int id) {
  auto it = ads_.find(id);
  if (it == ads_.end() || it->second.format != AdFormat::Banner) return;
  if (it->second.loaded && it->second.visible) {
    bannerShown_ = id;
    if (view.showBanner) view.showBanner(it->second.promo);
  } else if (bannerShown_ == id) {
    bannerShown_ = 0;
    if (view.hideBanner) view.hideBanner();
  }
}

void HouseAds::Show(int ad) {
  auto it = ads_.find(ad);
  if (it == ads_.end()) return;
  if (it->second.format == AdFormat::Banner) {
    // Remembered even before loading is done; UpdateBanner acts on it once an app is there.
    it->second.visible = true;
    UpdateBanner(ad);
    return;
  }
  if (!it->second.loaded || card_ != 0) {
    MainQueue::Post([this, ad] {
      auto f = ads_.find(ad);
      if (f != ads_.end() && f->second.h.openFailed) f->second.h.openFailed("not ready");
    });
    return;
  }
  // Set before openCard, so CardPromo and CardRewarded already answer for this ad while the view
  // opens.
  card_ = ad;
  paid_ = false;
  const bool rewarded = it->second.format == AdFormat::Rewarded;
  left_ = rewarded ? rewardSeconds : 0.f;
  if (view.openCard) view.openCard(it->second.promo, rewarded);
  MainQueue::Post([this, ad] {
    auto f = ads_.find(ad);
    if (f == ads_.end()) return;
    AdHandlers h = f->second.h;
    if (h.opened) h.opened();
    if (h.impression) h.impression();
  });
}

void HouseAds::Hide(int ad) {
  auto it = ads_.find(ad);
  if (it == ads_.end() || it->second.format != AdFormat::Banner) return;
  it->second.visible = false;
  UpdateBanner(ad);
}

void HouseAds::Destroy(int ad) {
  auto it = ads_.find(ad);
  if (it == ads_.end()) return;
  // Clearing the flags first sends UpdateBanner down its hiding branch. The entry is erased last
  // because UpdateBanner still looks it up.
  it->second.visible = false;
  it->second.loaded = false;
  UpdateBanner(ad);
  if (card_ == ad) {
    card_ = 0;
    if (view.closeCard) view.closeCard();
  }
  ads_.erase(ad);
}

bool HouseAds::CardRewarded() const {
  auto it = ads_.find(card_);
  return it != ads_.end() && it->second.format == AdFormat::Rewarded;
}

// The pointer leads into ads_ and is good only until that ad is destroyed; the same holds for
// CardPromo.
const HousePromo* HouseAds::BannerPromo() const {
  auto it = ads_.find(bannerShown_);
  return it == ads_.end() ? nullptr : &it->second.promo;
}

const HousePromo* HouseAds::CardPromo() const {
  auto it = ads_.find(card_);
  return it == ads_.end() ? nullptr : &it->second.promo;
}

// With 0.5 s left, a frame of 0.6 s brings left_ to -0.1; it is set to 0 and the reward is paid.
// paid_ is set before the handler runs, so one opening pays once.
void HouseAds::Tick(float seconds) {
  if (!card_ || !CardRewarded() || paid_) return;
  left_ -= seconds;
  if (left_ > 0.f) return;
  left_ = 0.f;
  paid_ = true;
  AdHandlers h = ads_[card_].h;  // a copy, as above
  if (h.rewarded) h.rewarded("reward", 1);
}

void HouseAds::CloseCard() {
  if (!card_) return;
  const int ad = card_;
  // Cleared before the view is told, so a call back into CloseCard returns at once. It also stops
  // Tick, so a card closed early pays nothing.
  card_ = 0;
  left_ = 0.f;
  if (view.closeCard) view.closeCard();
  auto it = ads_.find(ad);
  if (it == ads_.end()) return;
  AdHandlers h = it->second.h;
  // The task carries its own handlers, so closed is reported even if the ad is destroyed first.
  MainQueue::Post([h] {
    if (h.closed) h.closed();
  });
}

void HouseAds::Click(bool banner) {
  const HousePromo* p = nullptr;
  AdHandlers h;
  if (banner) {
    auto it = ads_.find(bannerShown_);
    if (it != ads_.end()) {
      p = &it->second.promo;
      h = it->second.h;
    }
  } else {
    auto it = ads_.find(card_);
    if (it != ads_.end()) {
      p = &it->second.promo;
      h = it->second.h;
    }
  }
  // No ad stands behind this click, so there is nothing to report or open.
  if (!p) return;
  if (h.clicked) h.clicked();
  if (openStore && !p->package.empty()) openStore(p->package);
}

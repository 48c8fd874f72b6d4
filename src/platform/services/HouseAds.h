#pragma once
// The desktop's advertising service: house ads, the maker's own apps from the cross-promotion
// list. A banner is a strip with an app's icon and name; an interstitial a full-screen card
// with its wide picture; a rewarded video a card with a countdown that pays out when it ends
// and counts as skipped when closed early. With no app to promote a load fails, and callers
// take their "no video" paths. The look is the scenes' (View); the service keeps the rules.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/services/AdsService.h"

/// One promoted app.
struct HousePromo {
  std::string name;
  std::string icon;     // sprite
  std::string picture;  // wide sprite; "" for none
  std::string package;
};

class HouseAds : public IAdsService {
 public:
  /// What the scenes draw.
  struct View {
    std::function<void(const HousePromo&)> showBanner;
    std::function<void()> hideBanner;
    std::function<void(const HousePromo&, bool rewarded)> openCard;
    std::function<void()> closeCard;
  };

  /// The apps to promote, asked at each load. Default none.
  std::function<std::vector<HousePromo>()> catalogue;
  /// Opens an app's store page (the install button). Default none.
  std::function<void(const std::string& package)> openStore;
  View view;
  /// Length of a rewarded promotion. Default 5 s.
  float rewardSeconds = 5.f;

  int Load(AdFormat format, const std::string& unitId, const std::vector<std::string>& keywords, AdHandlers handlers) override;
  bool CanShow(int ad) const override;
  void Show(int ad) override;
  void Hide(int ad) override;
  void Destroy(int ad) override;

  /// The catalogue has changed (a picture arrived): on the next frame every prepared or showing
  /// ad takes its app's newest icon and picture, a banner on screen is drawn again, and a
  /// banner that found no app at its load takes one now, as a self-refreshing banner would.
  /// Calls within a frame are applied once.
  void CatalogueChanged();

  /// The card's countdown, in real seconds (the view calls it each frame).
  void Tick(float seconds);
  /// The card's close button.
  void CloseCard();
  /// The card's or banner's install button.
  void Click(bool banner);

  bool CardOpen() const { return card_ != 0; }
  bool CardRewarded() const;
  /// Seconds left of the rewarded countdown (0 when paid out or none).
  float SecondsLeft() const { return left_; }
  bool BannerShown() const { return bannerShown_ != 0; }
  const HousePromo* CardPromo() const;
  const HousePromo* BannerPromo() const;

 private:
  struct Ad {
    AdFormat format;
    AdHandlers h;
    HousePromo promo;
    bool loaded = false;
    bool answered = false;  // the load has reported, loaded or not
    bool visible = true;    // a banner shows once loaded unless hidden
  };
  void UpdateBanner(int id);
  void Refresh();
  // The apps that can fill an ad of this format.
  std::vector<HousePromo> Fitting(AdFormat format) const;
  bool refreshPending_ = false;
  std::map<int, Ad> ads_;
  int next_ = 1, rotate_ = 0;
  int card_ = 0, bannerShown_ = 0;
  float left_ = 0.f;
  bool paid_ = false;
};

#pragma once
// The look of the desktop's house ads: a banner strip along the bottom of the screen and a
// full-screen card (picture, name, install and close buttons, the rewarded countdown), on a
// canvas of their own above every scene. Survives scene loads; one instance. While the banner
// shows, its height is the screen's bottom inset, which the play layout keeps clear.
#include <memory>

#include "platform/engine/SingletonComponent.h"

class GameObject;
class HouseAds;
class Image;
class Text;

class HouseAdsView : public SingletonComponent<HouseAdsView> {
 public:
  inline static HouseAdsView*& Instance = live;

  /// Builds the view for `ads` (once) and hands it the look.
  static HouseAdsView* Create(const std::shared_ptr<HouseAds>& ads);

  void Update() override;
  /// Tells the screen how much of its bottom edge the banner takes (none while it is hidden).
  void UpdateInset();

  Ref<GameObject> banner, card, closeButton;
  Ref<Image> bannerIcon, cardPicture;
  Ref<Text> bannerName, cardName, countdown;
  std::weak_ptr<HouseAds> ads;

 protected:
  void OnDestroyInstance() override;
};

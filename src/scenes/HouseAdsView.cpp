/*
 * Builds the banner strip and the full-screen card once, both hidden, then installs four callbacks
 * on the HouseAds object, which decides when each appears and with which promotion. Presses go the
 * other way, from the buttons to Click and CloseCard. Once per frame Update refreshes the bottom
 * inset and, while a card is open, advances the ads object's clock and rewrites the rewarded
 * countdown.
 */
#include "scenes/HouseAdsView.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/services/HouseAds.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/UiKit.h"
#include "services/LanguageHelp.h"

using namespace UiKit;

namespace {
constexpr float kBannerHeight = 44.f;  // reference units
}  // namespace

// While a view is registered it is returned as it is and the argument goes unused, so the view
// stays tied to the ads object it was first built for. That first `houseAds` must not be null,
// because the callbacks are stored in it at the end.
HouseAdsView* HouseAdsView::Create(const std::shared_ptr<HouseAds>& houseAds) {
  if (Instance) return Instance;
  GameObject* root = GameObject::Create("HouseAdsView");
  auto* canvas = root->AddComponent<Canvas>();
  canvas->sortingOrder = 1000;  // above every scene's UI
  auto* v = root->AddComponent<HouseAdsView>();
  v->ads = houseAds;

  // The banner: a thin strip along the bottom edge; the play scene lifts its bottom row and
  // the board above it.
  GameObject* strip = Rect(root, "Banner", {0.5f, 0.f}, {0.5f, 0.f}, {0.f, 0.f}, {480.f, kBannerHeight});
  // With the anchors on both bottom corners, a zero width in sizeDelta means "as wide as the
  // parent", so the 480 passed to Rect no longer counts and the strip follows the window.
  strip->GetComponent<RectTransform>()->anchorMin = {0.f, 0.f};
  strip->GetComponent<RectTransform>()->anchorMax = {1.f, 0.f};
  strip->GetComponent<RectTransform>()->sizeDelta = {0.f, kBannerHeight};
  AddImage(strip, "", true)->color = Color{0.07f, 0.04f, 0.16f, 0.94f};
  GameObject* icon = Rect(strip, "Icon", {0.f, 0.5f}, {8.f, 0.f}, {36.f, 36.f});
  v->bannerIcon = AddImage(icon, "");
  GameObject* words = Rect(strip, "Words", {0.f, 0.5f}, {0.f, 0.5f}, {52.f, 0.f}, {300.f, 44.f});
  Text* name = Label(words, "Name", "", 18, {0.f, 7.f}, {300.f, 24.f}, kGold);
  name->align = -1;
  v->bannerName = name;
  Label(words, "Tag", LanguageHelp::Get("ads_by_makers", "by the makers of this game"), 12, {0.f, -12.f}, {300.f, 16.f}, kDim, false)->align = -1;
  // The buttons hold the ads object weakly, so the view does not prolong its life; a press after
  // it has gone does nothing.
  std::weak_ptr<HouseAds> w = houseAds;
  GameObject* getHolder = Rect(strip, "GetHolder", {1.f, 0.5f}, {-50.f, 0.f}, {84.f, 36.f});
  MakeButton(getHolder, "Get", "ui_button_pill_green", {0.f, 0.f}, {84.f, 36.f}, "", LanguageHelp::Get("ads_get", "GET"), [w] {
    if (auto a = w.lock()) a->Click(true);
  });
  strip->SetActive(false);
  v->banner = strip;

  // The card: the whole screen, dimmed, with the promotion in the middle.
  GameObject* panel = Overlay(root, "Card", "ui_panel", {440.f, 600.f});
  // Overlay returns the inner panel, and its parent is the dimmed backdrop. The backdrop is what
  // gets stored as `card`, so one SetActive shows or hides both.
  GameObject* shade = panel->transform.parent()->gameObject;
  shade->GetComponent<Image>()->color = Color{0.02f, 0.01f, 0.05f, 0.9f};
  GameObject* ribbon = Rect(panel, "Ribbon", {0.5f, 0.5f}, {0.f, 276.f}, {300.f, 84.f});
  AddImage(ribbon, "ui_ribbon");
  Label(ribbon, "Title", LanguageHelp::Get("ads_sponsored", "SPONSORED"), 24, {0.f, 8.f}, {280.f, 40.f}, kCream);
  GameObject* pic = Rect(panel, "Picture", {0.5f, 0.5f}, {0.f, 100.f}, {400.f, 200.f});
  v->cardPicture = AddImage(pic, "");
  v->cardName = Label(panel, "Name", "", 32, {0.f, -30.f}, {400.f, 44.f}, kGold);
  v->countdown = Label(panel, "Countdown", "", 24, {0.f, -90.f}, {400.f, 34.f}, kCream, false);
  MakeButton(panel, "Install", "ui_button_pill_green", {0.f, -190.f}, {240.f, 84.f}, "", LanguageHelp::Get("ads_install", "INSTALL"), [w] {
    if (auto a = w.lock()) a->Click(false);
  });
  Button* close = MakeButton(panel, "Close", "ui_button_round_red", {186.f, 266.f}, {64.f, 64.f}, "icon_close", "", [w] {
    if (auto a = w.lock()) a->CloseCard();
  });
  v->closeButton = close->gameObject;
  shade->SetActive(false);
  v->card = shade;

  // These callbacks live in the ads object and may outlast the view, so each one tests the Ref
  // before touching a widget.
  Ref<HouseAdsView> ref(v);
  houseAds->view.showBanner = [ref](const HousePromo& p) {
    if (!ref) return;
    ref->bannerIcon->sprite = p.icon;
    ref->bannerName->text = p.name;
    ref->banner->SetActive(true);
    // Done at once, so the inset matches the banner without waiting for the next Update.
    ref->UpdateInset();
  };
  houseAds->view.hideBanner = [ref] {
    if (!ref) return;
    ref->banner->SetActive(false);
    ref->UpdateInset();
  };
  houseAds->view.openCard = [ref](const HousePromo& p, bool rewarded) {
    if (!ref) return;
    ref->cardPicture->sprite = p.picture;
    ref->cardName->text = p.name;
    // A rewarded card starts blank because Update writes its countdown; on any other card Update
    // returns before the text, so this line stays.
    ref->countdown->text = rewarded ? "" : LanguageHelp::Get("ads_tap_install", "Tap INSTALL to have a look");
    ref->card->SetActive(true);
  };
  houseAds->view.closeCard = [ref] {
    if (ref) ref->card->SetActive(false);
  };
  return v;
}

void HouseAdsView::UpdateInset() {
  auto* canvas = GetComponent<Canvas>();
  // Converts reference units to screen units: a shown banner at a scale factor of 1.5 gives 44 ×
  // 1.5 = 66.
  Screen::bottomInset = banner && banner->activeSelf() && canvas ? kBannerHeight * canvas->scaleFactor() : 0.f;
}

// The inset is a global that outlives the view; left alone, it would keep space for a banner that
// is gone.
void HouseAdsView::OnDestroyInstance() { Screen::bottomInset = 0.f; }

void HouseAdsView::Update() {
  UpdateInset();  // the window may have changed size
  auto a = ads.lock();
  if (!a || !a->CardOpen()) return;
  // Real time: the revive offer freezes the game clock while the promotion runs.
  a->Tick(Time::unscaledDeltaTime);
  if (!a->CardRewarded()) return;
  if (countdown) {
    // Rounding up keeps "0 s" from showing: 4.2 seconds left reads 5, 0.3 reads 1, and at zero the
    // earned message takes over.
    countdown->text = a->SecondsLeft() > 0.f
                          ? LanguageHelp::Get("ads_reward_in", "Reward in {0} s", std::to_string(static_cast<int>(std::ceil(a->SecondsLeft()))))
                          : LanguageHelp::Get("ads_reward_earned", "Reward earned! Close to collect");
  }
}

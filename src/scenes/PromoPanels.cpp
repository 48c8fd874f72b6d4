/*
 * Builds the cross-promotion panels as object trees and ties them to the controllers that run
 * them. Each function lays out images, labels and buttons, then stores the ones that change later
 * in fields of its controller, so a field left out here has nothing to write to. The more-games,
 * exit and update controllers hang on the canvas beside their windows, while the small
 * promoted-app box carries its own. A window made by Overlay has its blocker as parent, and that
 * blocker is what gets hidden, stored and returned. Button handlers hold their controller through
 * a Ref and test it before the call.
 */
#include "scenes/PromoPanels.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "scenes/UiKit.h"
#include "services/AdsGameController.h"
#include "services/AdsNativeGameController.h"
#include "services/MGItemManager.h"
#include "services/MoreGameController.h"
#include "services/UpdateGameController.h"
#include "services/LanguageHelp.h"

using namespace UiKit;

namespace {

// Text starts at the left edge of its box, so names and descriptions of different lengths line up.
// `pos` still places the box, not the first letter.
Text* LeftLabel(GameObject* parent, const std::string& name, const std::string& text, int size, Vector2 pos, Vector2 box,
                Color color, bool bold) {
  Text* t = Label(parent, name, text, size, pos, box, color, bold);
  t->align = -1;
  return t;
}

// One row of the more-games list: 440 x 160, icon on the left, name and description beside it.
void BuildRow(GameObject& row) {
  auto* rt = row.AddComponent<RectTransform>();
  // Both anchors sit at the top centre of the parent, so a row's position counts down from the top
  // edge of the list's content.
  rt->anchorMin = rt->anchorMax = {0.5f, 1.f};
  // The list view below is 430 wide, so a centred row of 420 keeps 5 units free on each side.
  rt->sizeDelta = {420.f, 160.f};
  AddImage(&row, "ui_label_plate", true);
  auto* item = row.AddComponent<MGItemManager>();
  // With centred pivots the icon covers x from -200 to -80 and the texts from -70 to 190, inside a
  // row that reaches from -210 to 210. A wider icon would run into the name.
  GameObject* icon = Rect(&row, "Icon", {0.5f, 0.5f}, {-140.f, 0.f}, {120.f, 120.f});
  item->m_ImgIcon = AddImage(icon, "");
  item->m_ImgIcon->color = Color{1.f, 1.f, 1.f, 1.f};
  item->m_txName = LeftLabel(&row, "Name", "", 26, {60.f, 34.f}, {260.f, 40.f}, kGold, true);
  Text* d = LeftLabel(&row, "Description", "", 18, {60.f, -22.f}, {260.f, 72.f}, kCream, false);
  d->wrap = true;
  item->m_txDescription = d;
  auto* b = row.AddComponent<Button>();
  // A row can go away while its button handler still exists; the handler asks the Ref at the time
  // of the tap and does nothing if the item is gone.
  Ref<MGItemManager> ref(item);
  b->AddListener([ref] {
    if (ref) ref->OnClickItem();
  });
}

}  // namespace

// The controller gets three things to work with: the content rect that holds the rows, the
// template that makes a row, and the blocker around the window. Returning the blocker instead of
// the panel lets a caller switch the window and its dimming with one object.
GameObject* AddMoreGamePanel(GameObject* canvas) {
  GameObject* panel = Overlay(canvas, "MoreGames", "ui_panel", {460.f, 700.f});
  GameObject* shade = panel->transform.parent()->gameObject;
  GameObject* ribbon = Rect(panel, "Ribbon", {0.5f, 0.5f}, {0.f, 330.f}, {330.f, 92.f});
  AddImage(ribbon, "ui_ribbon");
  Label(ribbon, "Title", LanguageHelp::Get("promo_more_games", "MORE GAMES"), 28, {0.f, 8.f}, {300.f, 44.f}, kCream);
  // Controllers sit beside their panels, so they wake while the panels are hidden.
  auto* mg = GameObject::Create("MoreGameController", &canvas->transform)->AddComponent<MoreGameController>();
  mg->m_txVersion = Label(panel, "Version", "Version", 18, {0.f, -318.f}, {300.f, 28.f}, kDim, false);
  GameObject* view = Rect(panel, "View", {0.5f, 0.5f}, {0.f, -10.f}, {430.f, 560.f});
  AddImage(view, "", true)->color = Color{0.f, 0.f, 0.f, 0.15f};
  auto* scroll = view->AddComponent<ScrollRect>();
  // The content hangs from the view's top edge by its pivot, so a greater height grows downwards.
  // The next two lines spread its anchors over the full width; with a width delta of 0 it is then
  // exactly as wide as the view.
  GameObject* content = Rect(view, "Content", {0.5f, 1.f}, {0.5f, 1.f}, {0.f, 0.f}, {0.f, 110.f});
  content->GetComponent<RectTransform>()->anchorMin = {0.f, 1.f};
  content->GetComponent<RectTransform>()->anchorMax = {1.f, 1.f};
  scroll->content = content->GetComponent<RectTransform>();
  mg->m_pRectContent = scroll->content;
  // Nothing is built here: BuildRow runs on the object made from the template, once per row.
  mg->prefMGItem = Template{"MGItem", BuildRow};
  mg->arrObjComponent = {Ref<GameObject>(shade)};
  Ref<MoreGameController> ref(mg);
  MakeButton(panel, "Close", "ui_button_round_red", {196.f, 318.f}, {64.f, 64.f}, "icon_close", "", [ref] {
    if (ref) ref->DisableMoreGame();
  });
  return shade;
}

// The three buttons go to three handlers, so closing with the X can be told apart from the QUIT
// answer. Keep them separate when changing the layout.
GameObject* AddAdsGamePanel(GameObject* canvas) {
  GameObject* panel = Overlay(canvas, "AdsGame", "ui_panel", {440.f, 560.f});
  GameObject* shade = panel->transform.parent()->gameObject;
  auto* ag = GameObject::Create("AdsGameController", &canvas->transform)->AddComponent<AdsGameController>();
  ag->objAdsGameComponent = shade;
  GameObject* ribbon = Rect(panel, "Ribbon", {0.5f, 0.5f}, {0.f, 256.f}, {330.f, 92.f});
  AddImage(ribbon, "ui_ribbon");
  Label(ribbon, "Title", LanguageHelp::Get("promo_leaving", "LEAVING?"), 28, {0.f, 8.f}, {300.f, 44.f}, kCream);
  Label(panel, "Ask", LanguageHelp::Get("promo_try_another", "Try another game of ours:"), 22, {0.f, 178.f}, {380.f, 32.f}, kCream, false);
  GameObject* pic = Rect(panel, "Picture", {0.5f, 0.5f}, {0.f, 50.f}, {380.f, 190.f});
  // The default picture stays up for as long as the controller puts no other sprite in this image.
  ag->m_ImgSS = AddImage(pic, "promo_default");
  ag->m_txName = Label(panel, "Name", "", 28, {0.f, -76.f}, {380.f, 40.f}, kGold);
  Ref<AdsGameController> ref(ag);
  MakeButton(panel, "Yes", "ui_button_pill_green", {-100.f, -170.f}, {180.f, 80.f}, "", LanguageHelp::Get("promo_get_it", "GET IT"), [ref] {
    if (ref) ref->OnClickBtn_Yes();
  });
  MakeButton(panel, "No", "ui_button_pill_red", {100.f, -170.f}, {180.f, 80.f}, "", LanguageHelp::Get("promo_quit", "QUIT"), [ref] {
    if (ref) ref->OnClickBtn_No();
  });
  MakeButton(panel, "Close", "ui_button_round_red", {186.f, 246.f}, {64.f, 64.f}, "icon_close", "", [ref] {
    if (ref) ref->OnClickBtn_Close();
  });
  // Switching off the blocker hides the window with it, and leaves the controller on the canvas
  // active.
  shade->SetActive(false);
  return shade;
}

// Unlike the overlays, this box has no blocker and sits in the layout of `parent`. Its controller
// is on the box itself, so switching the box off switches off the controller too.
GameObject* AddAdsNativePanel(GameObject* parent, Vector2 pos) {
  GameObject* box = Rect(parent, "AdsNative", {0.5f, 0.5f}, pos, {400.f, 120.f});
  AddImage(box, "ui_label_plate", true);
  auto* nav = box->AddComponent<AdsNativeGameController>();
  GameObject* pic = Rect(box, "Picture", {0.5f, 0.5f}, {-104.f, 0.f}, {168.f, 84.f});
  nav->m_ImgSS = AddImage(pic, "promo_default");
  nav->txText = LeftLabel(box, "Name", "", 22, {70.f, 22.f}, {200.f, 34.f}, kGold, true);
  Ref<AdsNativeGameController> ref(nav);
  MakeButton(box, "Yes", "ui_button_pill_green", {70.f, -24.f}, {150.f, 52.f}, "", LanguageHelp::Get("promo_play_it", "PLAY IT"), [ref] {
    if (ref) ref->OnClickBtn_Yes();
  });
  return box;
}

// One controller serves both the button and the popup. It gets each as an object to switch on,
// next to the texts to fill in, and both start hidden.
void AddUpdateGame(GameObject* canvas, Vector2 pos) {
  auto* up = GameObject::Create("UpdateGameController", &canvas->transform)->AddComponent<UpdateGameController>();
  Ref<UpdateGameController> ref(up);
  GameObject* corner = Rect(canvas, "UpdateCorner", {0.5f, 1.f}, {0.5f, 0.5f}, pos, {164.f, 86.f});
  // The button spans x from -82 to 66 in a corner 164 wide: flush on the left, with 16 units left
  // on the right, the side of the badge.
  Button* btn = MakeButton(corner, "UpdateButton", "ui_button_pill_gold", {-8.f, 0.f}, {148.f, 70.f}, "", LanguageHelp::Get("promo_update", "UPDATE"), [ref] {
    if (ref) ref->OnClickBtn_UPDATEGAME();
  });
  GameObject* badge = Rect(btn->gameObject, "Badge", {1.f, 1.f}, {12.f, -6.f}, {34.f, 34.f});  // on the corner, clear of the word
  AddImage(badge, "ui_button_round_red");
  up->txNumberUpdate = Label(badge, "Count", "", 18, {0.f, 1.f}, {34.f, 28.f}, kCream);
  // Two labels of font size 1 in a 1 x 1 box give the controller's version fields a Text to write
  // to without showing anything readable on the button.
  up->txCurVersion = Label(btn->gameObject, "Current", "", 1, {0.f, 0.f}, {1.f, 1.f}, kCream, false);
  up->txLastVersion = Label(btn->gameObject, "Last", "", 1, {0.f, 0.f}, {1.f, 1.f}, kCream, false);
  up->objBtnUpdateGame = btn->gameObject;
  // The corner object stays active, but it has no image of its own, so nothing shows while the
  // button is off.
  btn->gameObject->SetActive(false);

  GameObject* panel = Overlay(canvas, "UpdatePopup", "ui_panel", {420.f, 420.f});
  GameObject* shade = panel->transform.parent()->gameObject;
  GameObject* ribbon = Rect(panel, "Ribbon", {0.5f, 0.5f}, {0.f, 196.f}, {330.f, 92.f});
  AddImage(ribbon, "ui_ribbon");
  Label(ribbon, "Title", LanguageHelp::Get("promo_new_version", "NEW VERSION"), 28, {0.f, 8.f}, {300.f, 44.f}, kCream);
  Label(panel, "Ask", LanguageHelp::Get("promo_new_version_out", "A new version of the game is out."), 22, {0.f, 110.f}, {380.f, 32.f}, kCream, false);
  Label(panel, "CurrentTitle", LanguageHelp::Get("promo_yours", "yours"), 20, {-100.f, 56.f}, {160.f, 28.f}, kDim, false);
  Label(panel, "LastTitle", LanguageHelp::Get("promo_newest", "newest"), 20, {100.f, 56.f}, {160.f, 28.f}, kDim, false);
  // The popup has its own pair of version texts, apart from the button's: the current version on
  // the left under "yours", the last one on the right under "newest".
  up->txPUCurVersion = Label(panel, "Current", "", 26, {-100.f, 18.f}, {180.f, 36.f}, kCream);
  up->txPULastVersion = Label(panel, "Last", "", 26, {100.f, 18.f}, {180.f, 36.f}, kGold);
  MakeButton(panel, "UpdateNow", "ui_button_pill_green", {0.f, -70.f}, {250.f, 80.f}, "", LanguageHelp::Get("promo_update_now", "UPDATE NOW"), [ref] {
    if (ref) ref->OnClickBtnPopup_UpdateNow();
  });
  // The caption uses the key "revive_no", not a "promo_" one, so a change to that translation
  // shows here as well.
  MakeButton(panel, "NoThanks", "ui_button_pill_violet", {0.f, -160.f}, {250.f, 70.f}, "", LanguageHelp::Get("revive_no", "NO THANKS"), [ref] {
    if (ref) ref->OnClickBtnPopup_NoThanks();
  });
  up->objPopupUpdate = shade;
  shade->SetActive(false);
}

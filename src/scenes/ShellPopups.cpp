/*
 * Builds the menus around the game, mostly as Templates: a name paired with a function that fills
 * an empty object when a PopupOpener opens it. In such a function PopupWindow comes first and adds
 * the panel, tweens, Animator and Popup; then come the controller, its texts and its buttons. The
 * popup canvas has to exist before an opener is used, so the functions that add buttons to the
 * home and map scenes create it. BuildMenuRate is the exception, a hidden overlay built straight
 * into a given canvas. OpenByName reaches these screens, and some of the play scene's, by a short
 * name.
 */
#include "scenes/ShellPopups.h"

#include <algorithm>
#include <memory>

#include "platform/anim/Animator.h"
#include "platform/anim/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "board/Supporter.h"
#include "play/Timer.h"
#include "play/WinUI.h"
#include "progress/CameraMovement.h"
#include "progress/GameConfigSetting.h"
#include "scenes/PanelTween.h"
#include "scenes/UiKit.h"
#include "services/ControlRate.h"
#include "services/GameConfigAds.h"
#include "services/LanguageHelp.h"
#include "services/MenuRate.h"
#include "services/RatePopupController.h"
#include "shell/ControlSettingMenu.h"
#include "shell/HelpManager.h"
#include "shell/Popup.h"
#include "shell/PopupOpener.h"
#include "shell/SoundController.h"
#include "shell/SoundMusicButtonControll.h"
#include "shell/SpriteToggle.h"

using namespace UiKit;

namespace ShellPopups {
namespace {

constexpr Vector2 kCentre{0.5f, 0.5f};

// Short form for texts with nothing to fill in. Texts with a {0} call LanguageHelp::Get directly
// and pass the value as a third argument.
std::string W(const std::string& key, const std::string& en) { return LanguageHelp::Get(key, en); }

// Without a settings object in the scene the texts come from a default-built one, so popups can
// still be made. The instance is looked up on each call, so one that appears later is used from
// then on.
const GameConfigSetting& Cfg() {
  static const GameConfigSetting defaults;
  return GameConfigSetting::instance ? *GameConfigSetting::instance : defaults;
}

// Relies on the button's text being in a child named "Label". Callers here use the result without
// a test, so pass only buttons that were made with a text.
Text* LabelOf(Button* b) {
  Transform* t = b->gameObject->transform.Find("Label");
  return t ? t->gameObject->GetComponent<Text>() : nullptr;
}

// A popup window: its panel art and size, springing open (scale and fade) and back, with the
// state pair its closes check.
void PopupWindow(GameObject& o, const std::string& sprite, Vector2 size) {
  auto* rt = o.AddComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = rt->pivot = kCentre;
  rt->sizeDelta = size;
  AddImage(&o, sprite, true);
  // OutBack runs past its target before it settles, so the window swells slightly beyond full size
  // and springs back within 0.35 s.
  auto* scale = o.AddComponent<Tween>();
  scale->prop = Tween::Prop::Scale;
  scale->from = {0.55f, 0.55f, 1.f};
  scale->to = {1.f, 1.f, 1.f};
  scale->duration = 0.35f;
  scale->ease = Tween::Ease::OutBack;
  // An alpha tween uses just the x component of `from` and `to`. The fade ends at 0.25 s, before
  // the scaling, so the last part of the spring plays at full opacity.
  auto* fade = o.AddComponent<Tween>();
  fade->prop = Tween::Prop::Alpha;
  fade->from = {0.f, 0.f, 0.f};
  fade->to = {1.f, 0.f, 0.f};
  fade->duration = 0.25f;
  fade->ease = Tween::Ease::OutQuad;
  // The clips have a name and no further content here; the visible motion comes from the two
  // tweens above.
  auto* anim = o.AddComponent<Animator>();
  anim->AddState("Open", AnimationClip("Open"));
  anim->AddState("Close", AnimationClip("Close"));
  // Help and target popups fetch this component later in their build functions, so PopupWindow has
  // to run before that.
  o.AddComponent<Popup>();
}

// `out` hands back the title's Text for controllers that write the title themselves; leave it null
// for a fixed title.
void Ribbon(GameObject* panel, float y, const std::string& title, Text** out = nullptr) {
  GameObject* ribbon = Rect(panel, "Ribbon", kCentre, {0.f, y}, {400.f, 100.f});
  AddImage(ribbon, "ui_ribbon");
  // A box of 290 on a ribbon of 400 keeps long titles 55 units away from each end.
  Text* t = Label(ribbon, "Title", title, 30, {0.f, 3.f}, {290.f, 44.f}, kCream);
  if (out) *out = t;
}

// Wrapped text without a shadow. Mind the order of the arguments: the size comes last here, while
// Label takes it before the position.
Text* Body(GameObject* panel, const std::string& text, Vector2 pos, Vector2 box, int size) {
  Text* t = Label(panel, "Body", text, size, pos, box, kCream, false);
  t->wrap = true;
  t->shadow = false;
  return t;
}

// Works with any controller type, as long as `op` takes no arguments. C is deduced from both `c`
// and `op`, so a method inherited from a base class would not compile without naming C.
template <class C>
Button* CloseX(GameObject* panel, Vector2 pos, C* c, void (C::*op)()) {
  Ref<C> ref(c);
  return MakeButton(panel, "Close", "ui_button_round_red", pos, {56.f, 56.f}, "icon_close", "", [ref, op] {
    if (ref) (ref.get()->*op)();
  });
}

}  // namespace

// The order of 100 draws popups over canvases with a lower one. Nothing here looks for an existing
// popup canvas, so a second call makes a second canvas; OpenByName therefore searches first.
GameObject* AddPopupCanvas() {
  GameObject* c = GameObject::Create(Popup::kCanvasName);
  c->AddComponent<Canvas>()->sortingOrder = 100;
  return c;
}

// The controller writes the title, the body and the three captions, so a change of wording belongs
// there and not in this layout.
Template RatePopup() {
  return {"RatePopup", [](GameObject& o) {
            PopupWindow(o, "ui_panel", {430.f, 520.f});
            auto* rc = o.AddComponent<RatePopupController>();
            Text* title = nullptr;
            Ribbon(&o, 235.f, "", &title);
            rc->txtTitle = title;
            // Five stars centred on the panel, at x = -120, -60, 0, 60 and 120. They are plain
            // images without a handler; the rating goes through the button below.
            for (int i = 0; i < 5; ++i)
              AddImage(Rect(&o, "Star" + std::to_string(i), kCentre, {-120.f + 60.f * i, 150.f}, {52.f, 52.f}),
                       "ui_star_full");
            rc->txtContent = Body(&o, "", {0.f, 20.f}, {360.f, 200.f}, 20);
            Ref<RatePopupController> r(rc);
            Button* rate = MakeButton(&o, "Rate", "ui_button_pill_green", {0.f, -130.f}, {300.f, 70.f}, "icon_rate",
                                      "5", [r] { if (r) r->OnClickBtn_Rate(); });
            Button* dislike = MakeButton(&o, "Dislike", "ui_button_pill_red", {-80.f, -205.f}, {150.f, 58.f}, "", "x",
                                         [r] { if (r) r->OnClickBtn_Dislike(); });
            Button* no = MakeButton(&o, "No", "ui_button_pill_violet", {80.f, -205.f}, {150.f, 58.f}, "", "x",
                                    [r] { if (r) r->OnClickBtn_No(); });
            rc->txtRate = LabelOf(rate);
            rc->txtDislike = LabelOf(dislike);
            rc->txtNo = LabelOf(no);
            for (Text* t : {rc->txtRate.get(), rc->txtDislike.get(), rc->txtNo.get()}) t->fontSize = 22;
            // Has to stay last: by now the title, the body and the three button labels are all
            // stored in the controller.
            rc->SetTexts();
          }};
}

// Texts come from Cfg() inside the build function, so they are read when the popup opens and not
// when the template is made.
Template RateMenu() {
  return {"RateMenu", [](GameObject& o) {
            PopupWindow(o, "ui_panel_wide", {430.f, 380.f});
            auto* cr = o.AddComponent<ControlRate>();
            Ribbon(&o, 165.f, Cfg().dialog_rate_title3);
            // A tighter row than in RatePopup: steps of 55 from -110 to 110, with 9 units between
            // stars of 46.
            for (int i = 0; i < 5; ++i)
              AddImage(Rect(&o, "Star" + std::to_string(i), kCentre, {-110.f + 55.f * i, 95.f}, {46.f, 46.f}),
                       "ui_star_full");
            Body(&o, Cfg().common_give_5_start_prompt3, {0.f, -5.f}, {370.f, 130.f}, 18);
            Ref<ControlRate> r(cr);
            Button* rate = MakeButton(&o, "Rate", "ui_button_pill_green", {0.f, -125.f}, {280.f, 70.f}, "icon_rate",
                                      "5", [r] { if (r) r->ClickBtn_RateMapScene(); });
            // The ribbon and the button share one string, so changing it changes both.
            LabelOf(rate)->text = Cfg().dialog_rate_title3;
            CloseX(&o, {190.f, 160.f}, cr, &ControlRate::ClickBtn_Close);
          }};
}

// Puts the controller on `parent` itself and wires two buttons to it. The settings popup and the
// map's foot both use this, with their own positions, size and plate art.
void AudioButtons(GameObject* parent, Vector2 music, Vector2 sound, float side, const std::string& plate) {
  auto* ctl = parent->AddComponent<SoundMusicButtonControll>();
  Ref<SoundMusicButtonControll> c(ctl);
  Button* m = MakeButton(parent, "Music", plate, music, {side, side}, "icon_music_on", "", [c] { if (c) c->BMusic(); });
  Button* s = MakeButton(parent, "Sound", plate, sound, {side, side}, "icon_sound_on", "", [c] { if (c) c->BSound(); });
  // The controller gets the icon inside the button, not the plate, so a switched look changes the
  // icon. Find is used without a test, so both buttons must keep a child named "Icon".
  ctl->Music = m->gameObject->transform.Find("Icon")->gameObject->GetComponent<Image>();
  ctl->Sound = s->gameObject->transform.Find("Icon")->gameObject->GetComponent<Image>();
  // The looks right away, so even the first frame shows the stored switches.
  ctl->SetButtonState();
}

// One controller handles feedback, rating and closing; sound and hints have components of their
// own, so those switches can change without touching it.
Template SettingMenu() {
  return {"SettingMenu", [](GameObject& o) {
            PopupWindow(o, "ui_panel", {420.f, 500.f});
            auto* menu = o.AddComponent<ControlSettingMenu>();
            Ribbon(&o, 225.f, W("settings_title", "SETTINGS"));
            // Music, sound and the hint switch, each with its caption below.
            AudioButtons(&o, {-120.f, 120.f}, {0.f, 120.f}, 84.f, "ui_button_round_violet");
            // Put together by hand instead of with MakeButton, which keeps the plate's Image at
            // hand: SpriteToggle swaps that image between green for on and red for off, while the
            // icon stays the same.
            GameObject* hint = Rect(&o, "Hint", kCentre, {120.f, 120.f}, {84.f, 84.f});
            auto* plate = AddImage(hint, "ui_button_round_green", true);
            AddImage(Rect(hint, "Icon", kCentre, {0.f, 0.f}, {50.f, 50.f}), "icon_hint");
            auto* toggle = hint->AddComponent<SpriteToggle>();
            toggle->m_pSpriteOn = "ui_button_round_green";
            toggle->m_pSpriteOff = "ui_button_round_red";
            toggle->m_pImage = plate;
            Ref<SpriteToggle> tr(toggle);
            // The sound controller is tested apart from the toggle, so the switch still works in a
            // scene without sound.
            hint->AddComponent<Button>()->AddListener([tr] {
              if (SoundController::Sound) SoundController::Sound->Click();
              if (tr) tr->OnButtonClick_Hint();
            });
            // Each x repeats the position of the button above it, and `en` follows the same order,
            // so moving or reordering a button means changing both lists. At 116 wide and 120
            // apart, neighbouring captions keep 4 units between them.
            const std::pair<float, const char*> captions[] = {{-120.f, "settings_music"}, {0.f, "settings_sound"},
                                                              {120.f, "settings_hints"}};
            const char* en[] = {"Music", "Sound", "Hints"};
            for (int i = 0; i < 3; ++i)
              Label(&o, "Caption", W(captions[i].second, en[i]), 18, {captions[i].first, 62.f}, {116.f, 26.f}, kDim);
            // The help pages open over the menu.
            auto* help = o.AddComponent<PopupOpener>();
            help->popupPrefab = HelpPopup();
            Ref<PopupOpener> hr(help);
            MakeButton(&o, "Help", "ui_button_pill_violet", {0.f, -15.f}, {300.f, 70.f}, "icon_info",
                       W("settings_help", "How to play"), [hr] { if (hr) hr->OpenPopup(true); });
            Ref<ControlSettingMenu> mr(menu);
            MakeButton(&o, "Feedback", "ui_button_pill_violet", {0.f, -95.f}, {300.f, 70.f}, "icon_mail",
                       W("settings_feedback", "Send feedback"), [mr] {
                         if (SoundController::Sound) SoundController::Sound->Click();
                         if (mr) mr->OnClickBtn_SendFeedback();
                       });
            MakeButton(&o, "Rate", "ui_button_pill_gold", {0.f, -175.f}, {300.f, 70.f}, "icon_rate",
                       W("settings_rate", "Rate the game"), [mr] { if (mr) mr->OnClick_Satisfied(); });
            CloseX(&o, {185.f, 220.f}, menu, &ControlSettingMenu::OnClickBtn_Close);
          }};
}

// Uses the same controller type as the settings popup, since both answers and the X call its
// handlers.
Template SatisfiedMenu() {
  return {"SatisfiedMenu", [](GameObject& o) {
            PopupWindow(o, "ui_panel_wide", {430.f, 360.f});
            auto* menu = o.AddComponent<ControlSettingMenu>();
            Ribbon(&o, 150.f, W("satisfied_title", "Do you enjoy the game?"));
            AddImage(Rect(&o, "Emblem", kCentre, {0.f, 70.f}, {110.f, 86.f}), "ui_emblem");
            Body(&o, W("satisfied_body", "Tell us what you think, it helps us make it better."), {0.f, -5.f},
                 {360.f, 60.f}, 19);
            Ref<ControlSettingMenu> m(menu);
            MakeButton(&o, "Yes", "ui_button_pill_green", {-95.f, -100.f}, {180.f, 70.f}, "",
                       W("satisfied_yes", "Yes, I love it!"), [m] {
                         if (!m) return;
                         // The action comes before the close: closing first could take away the
                         // very menu that the second call needs.
                         m->OnClick_Satisfied();
                         m->OnClickBtn_Close();
                       });
            MakeButton(&o, "No", "ui_button_pill_red", {95.f, -100.f}, {180.f, 70.f}, "",
                       W("satisfied_no", "Not really"), [m] {
                         if (!m) return;
                         // Same order as for Yes, with the unsatisfied feedback in place of the
                         // rating.
                         m->OnClickBtn_SendUnsatisfied();
                         m->OnClickBtn_Close();
                       });
            CloseX(&o, {190.f, 150.f}, menu, &ControlSettingMenu::OnClickBtn_Close);
          }};
}

// ---- Help pages -----------------------------------------------------------------------------

namespace {

// One tile of a page's little board: the cell art, the jewel, what lies over the jewel.
struct Tile {
  // These are sprite names. `cell` is always drawn; `jewel` and `over` may be empty and then add
  // no image, as in the star page's second tile, which is a bare cell.
  const char* cell;
  const char* jewel;
  const char* over;
};

// `key` names the page's object and both of its texts: "swap" gives "Page_swap", "help_swap_t" for
// the title and "help_swap" for the body. `title` and `text` are the English wording passed along
// with those keys.
struct Page {
  const char* key;
  const char* title;
  const char* text;
  const char* picture;  // ImgGUI's art
  // Drawn from left to right. With no tiles the page shows a time bar instead.
  std::vector<Tile> tiles;
  // Counted from 0: the swap page's 2 puts the arrow between its third and fourth tiles.
  int arrowAfter;  // an arrow after this tile (-1: none)
};

// The order here is the order of the pages, their pictures and their dots, and it also decides the
// numbered names: "help3" is the third entry, the bomb page. The pointers in a Page refer to
// string literals, which live as long as the program.
const std::vector<Page>& Pages() {
  static const std::vector<Page> pages = {
      {"swap", "Swap", "Swap two neighbouring jewels to line up three or more of one colour.", "hint_arrow",
       {{"cell_0", "jewel_0", ""}, {"cell_0", "jewel_0", ""}, {"cell_0", "jewel_1", ""}, {"cell_0", "jewel_0", ""}}, 2},
      {"runs", "Runs of 4 and 5", "Four in a row leave a bomb; five or more leave a magic jewel.", "jewel_magic",
       {{"cell_0", "jewel_2", ""}, {"cell_0", "jewel_2", ""}, {"cell_0", "jewel_2", ""}, {"cell_0", "jewel_2", ""},
        {"cell_0", "jewel_2", "power_boom"}}, 3},
      {"bomb", "Bombs", "Match a bomb and it blows up the jewels around it.", "fx_explosion",
       {{"cell_0", "jewel_3", ""}, {"cell_0", "jewel_3", "power_boom"}, {"cell_0", "jewel_3", ""}}, -1},
      {"magic", "Magic jewels", "Swap a magic jewel with any jewel to clear every jewel of that colour.", "jewel_magic",
       {{"cell_0", "jewel_magic", ""}, {"cell_0", "jewel_5", ""}, {"cell_0", "jewel_5", ""}, {"cell_0", "jewel_5", ""}},
       0},
      {"lightning", "Lightnings", "A lightning jewel clears its whole row or column.", "fx_lightning",
       {{"cell_0", "jewel_1", "power_row"}, {"cell_0", "jewel_4", "power_column"}}, -1},
      {"time", "Time jewels", "Break a time jewel to win extra seconds on the clock.", "fx_flying_clock",
       {{"cell_0", "jewel_0", "power_time"}, {"cell_0", "jewel_2", "power_time"}}, -1},
      {"layers", "Layers", "Glowing cells need a match on them, once for every layer.", "cell_3",
       {{"cell_1", "jewel_1", ""}, {"cell_2", "jewel_3", ""}, {"cell_3", "jewel_4", ""}}, -1},
      {"lock", "Locks", "A locked jewel cannot move: make a match beside it to break the lock.", "icon_lock",
       {{"cell_0", "jewel_2", ""}, {"cell_0", "jewel_2", "cell_4"}, {"cell_0", "jewel_2", ""}}, -1},
      {"ice", "Ice", "Match next to the ice to crack it and free the cell.", "fx_ice_shards",
       {{"cell_0", "jewel_5", ""}, {"cell_0", "jewel_0", "cell_5"}, {"cell_0", "jewel_5", ""}}, -1},
      {"star", "The star",
       "Clear every glowing cell and the star drops in: bring it to the bottom of its column to win.", "jewel_star",
       {{"cell_0", "jewel_star", ""}, {"cell_0", "", ""}}, 0},
      {"clock", "The clock", "Win before the time bar runs out: the seconds left add to your score.", "fx_flying_clock",
       {}, -1},
  };
  return pages;
}

GameObject* BuildPage(GameObject* parent, const Page& p) {
  GameObject* page = Stretch(parent, std::string("Page_") + p.key);
  Label(page, "Title", W(std::string("help_") + p.key + "_t", p.title), 28, {0.f, 40.f}, {340.f, 40.f}, kGold);
  const float side = 58.f;
  const int n = static_cast<int>(p.tiles.size());
  const float arrow = p.arrowAfter >= 0 ? 40.f : 0.f;
  // Centres the tiles and the arrow as one row. For the swap page that is 4 x 58 + 40 = 272, so
  // the first tile's centre is at -136 + 29 = -107. The next two are at -49 and 9, the arrow at 58
  // and the last tile at 107, whose right edge is 136 again.
  float x = -(side * n + arrow) * 0.5f + side * 0.5f;
  for (int i = 0; i < n; ++i) {
    const Tile& t = p.tiles[i];
    GameObject* cell = Rect(page, "Tile" + std::to_string(i), kCentre, {x, -20.f}, {side, side});
    AddImage(cell, t.cell);
    // Tests the first character, so an empty name adds nothing. At 0.86 of the side the jewel is
    // about 50 units wide and leaves some 4 units of cell showing around it.
    if (*t.jewel) AddImage(Rect(cell, "Jewel", kCentre, {0.f, 0.f}, {side * 0.86f, side * 0.86f}), t.jewel);
    // Added after the jewel and as large as the cell, so that a lock or ice lies on top of the
    // jewel and covers the whole tile.
    if (*t.over) AddImage(Rect(cell, "Over", kCentre, {0.f, 0.f}, {side, side}), t.over);
    x += side;
    if (i == p.arrowAfter) {
      // Between this tile's right edge and the next tile, which moves over to make room.
      GameObject* a = Rect(page, "Arrow", kCentre, {x - side * 0.5f + arrow * 0.5f, -20.f}, {34.f, 34.f});
      AddImage(a, "hint_arrow");
      // The arrow art points up: right towards the swap, down the column for the star.
      a->transform.localRotationZ = std::string(p.key) == "star" ? 180.f : -90.f;
      x += arrow;
    }
  }
  // No tiles means the loop above did nothing, so the bar takes the place where the row would be.
  if (n == 0) {
    // The clock page shows the time bar itself.
    GameObject* bar = Rect(page, "Timebar", kCentre, {0.f, -20.f}, {300.f, 40.f});
    AddImage(bar, "ui_timebar_frame");
    GameObject* fill = Rect(bar, "Fill", kCentre, {-30.f, 0.f}, {222.f, 22.f});
    AddImage(fill, "ui_timebar_fill");
  }
  Body(page, W(std::string("help_") + p.key, p.text), {0.f, -100.f}, {350.f, 90.f}, 20);
  return page;
}

}  // namespace

// Derived from Pages() once, by a lambda called on the spot, so a new page joins the keys and the
// range of numbered names without a change here.
const std::vector<std::string>& HelpPageKeys() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> k;
    for (const Page& p : Pages()) k.push_back(p.key);
    return k;
  }();
  return keys;
}

// Fills three parallel lists in the manager: pictures, pages and dots. One index means the same
// page in all three, so they must keep the order and length of Pages().
Template HelpPopup() {
  return {"HelpPopup", [](GameObject& o) {
            PopupWindow(o, "ui_panel", {440.f, 600.f});
            auto* hm = o.AddComponent<HelpManager>();
            Ribbon(&o, 275.f, W("help_title", "HOW TO PLAY"));
            GameObject* pic = Rect(&o, "Picture", kCentre, {0.f, 150.f}, {130.f, 130.f});
            hm->ImgGUI = AddImage(pic, "");
            GameObject* pages = Rect(&o, "Pages", kCentre, {0.f, -20.f}, {400.f, 300.f});
            const int n = static_cast<int>(Pages().size());
            for (const Page& p : Pages()) {
              hm->arrSpriteGUI.push_back(p.picture);
              GameObject* page = BuildPage(pages, p);
              // Each page starts hidden, so none shows until the manager turns one on.
              page->SetActive(false);
              hm->arrObjPage.emplace_back(page);
            }
            // The dots: a dim star each, lit for the page shown. Dimmed by colour, not alpha: the
            // popup's fade sets every alpha it covers.
            const float gap = 24.f;
            for (int i = 0; i < n; ++i) {
              // Centres the dots around x = 0. With 11 pages the first is at (0 - 5) x 24 = -120
              // and the last at 120.
              GameObject* dot = Rect(&o, "Dot" + std::to_string(i), kCentre, {(i - (n - 1) * 0.5f) * gap, -205.f},
                                     {16.f, 16.f});
              AddImage(dot, "fx_mini_star")->color = Color{0.32f, 0.28f, 0.45f, 1.f};
              GameObject* lit = Rect(dot, "On", kCentre, {0.f, 0.f}, {20.f, 20.f});
              AddImage(lit, "fx_mini_star");
              auto* tg = dot->AddComponent<Toggle>();
              // The dots just display the page. Without this a tap could flip one while the page
              // stays the same.
              tg->interactable = false;
              // The toggle drives the bright star, which lies over the dim one; when it is off,
              // the dim star remains visible.
              tg->graphic = lit;
              hm->arrObjShowCurPage.emplace_back(tg);
            }
            Ref<HelpManager> h(hm);
            MakeButton(&o, "Pre", "ui_button_round_violet", {-150.f, -255.f}, {70.f, 70.f}, "icon_back", "", [h] {
              if (SoundController::Sound) SoundController::Sound->Click();
              if (h) h->OnClickButton_Pre();
            });
            MakeButton(&o, "Next", "ui_button_round_green", {150.f, -255.f}, {70.f, 70.f}, "icon_next", "", [h] {
              if (SoundController::Sound) SoundController::Sound->Click();
              if (h) h->OnClickButton_Next();
            });
            // PopupWindow has already added this component, so the lookup finds it. OK closes the
            // popup directly, without going through the help manager.
            Popup* popup = o.GetComponent<Popup>();
            Ref<Popup> pr(popup);
            MakeButton(&o, "Ok", "ui_button_pill_green", {0.f, -255.f}, {150.f, 64.f}, "", W("btn_ok", "OK"),
                       [pr] { if (pr) pr->Close(); });
          }};
}

// Both arguments are captured by value, so the template can be stored and opened long after this
// call returns.
Template TargetPopup(int level, bool classic) {
  return {"TargetPopup", [level, classic](GameObject& o) {
            PopupWindow(o, "ui_panel_wide", {420.f, 250.f});
            const std::string n = std::to_string(level);
            if (classic) {
              Ribbon(&o, 100.f, LanguageHelp::Get("target_classic_level", "CLASSIC LEVEL {0}", n));
              AddImage(Rect(&o, "Trophy", kCentre, {0.f, 25.f}, {70.f, 70.f}), "icon_trophy");
              // The goal grows in proportion to the level: level 3 asks for three times
              // Timer::ClassicBaseScore.
              Body(&o, LanguageHelp::Get("target_classic", "Reach {0} points to go up a level!",
                                         std::to_string(level * Timer::ClassicBaseScore)),
                   {0.f, -60.f}, {360.f, 70.f}, 22);
            } else {
              Ribbon(&o, 100.f, LanguageHelp::Get("target_level", "LEVEL {0}", n));
              AddImage(Rect(&o, "Star", kCentre, {0.f, 25.f}, {70.f, 70.f}), "jewel_star");
              Body(&o, W("target_goal", "Clear the glowing cells, then bring the star down!"), {0.f, -60.f},
                   {360.f, 70.f}, 22);
            }
            // It shows while the level gets going: a lighter dimming, and every tap goes through
            // to the board.
            Popup* popup = o.GetComponent<Popup>();
            popup->m_bBlockTouches = false;
            popup->backgroundColor.a = 0.35f;
            // The window's own image has to let taps through as well, or its 420 x 250 area would
            // still catch them.
            o.GetComponent<Image>()->raycastTarget = false;
          }};
}

// Built at once and in place, with no Popup or opener. Whoever wants the menu activates the
// returned blocker, as OpenByName does through the win screen's objMenuRate.
GameObject* BuildMenuRate(GameObject* canvas) {
  GameObject* panel = Overlay(canvas, "MenuRate", "ui_panel_wide", {430.f, 420.f});
  GameObject* shade = panel->transform.parent()->gameObject;
  auto* mr = shade->AddComponent<MenuRate>();
  Text* title = nullptr;
  Ribbon(panel, 185.f, Cfg().dialog_rate_title3, &title);
  mr->txtTitle = title;
  for (int i = 0; i < 5; ++i)
    AddImage(Rect(panel, "Star" + std::to_string(i), kCentre, {-110.f + 55.f * i, 115.f}, {46.f, 46.f}), "ui_star_full");
  mr->txtContent = Body(panel, Cfg().common_give_5_start_prompt3, {0.f, 20.f}, {370.f, 130.f}, 18);
  Ref<MenuRate> m(mr);
  Button* yes = MakeButton(panel, "Yes", "ui_button_pill_green", {0.f, -95.f}, {300.f, 66.f}, "icon_rate", "5",
                           [m] { if (m) m->OnClickBtnYes(); });
  // Replaces the text given to MakeButton with the one from the settings; the No and Never buttons
  // get theirs the same way.
  LabelOf(yes)->text = Cfg().dialog_rate_title3;
  Button* no = MakeButton(panel, "No", "ui_button_pill_violet", {-90.f, -170.f}, {170.f, 58.f}, "", "x",
                          [m] { if (m) m->OnClickBtnNo(); });
  LabelOf(no)->text = Cfg().dialog_rate_nothanks3;
  Button* never = MakeButton(panel, "Never", "ui_button_pill_red", {90.f, -170.f}, {170.f, 58.f}, "", "x",
                             [m] { if (m) m->OnClickBtnNerver(); });
  LabelOf(never)->text = Cfg().dialog_rate_never3;
  // Just the two narrow buttons take the smaller size; the wide rating button keeps the size it
  // was made with.
  for (Button* b : {no, never}) LabelOf(b)->fontSize = 20;
  mr->txtYes = LabelOf(yes);
  mr->txtNo = LabelOf(no);
  mr->txtNever = LabelOf(never);
  shade->AddComponent<PanelTween>();
  // Comes last, when the menu's fields are filled in and the blocker has its tween, so the first
  // activation finds everything in place.
  shade->SetActive(false);
  return shade;
}

// The settings button is a child of a corner object that carries the opener, so the two move
// together and share one lifetime.
void AddHomeButtons(GameObject* canvas) {
  AddPopupCanvas();
  // In the top row, between the power and more-games buttons' corners.
  GameObject* corner = Rect(canvas, "SettingsCorner", {0.5f, 1.f}, {0.5f, 0.5f}, {90.f, -56.f}, {72.f, 72.f});
  auto* op = corner->AddComponent<PopupOpener>();
  op->popupPrefab = SettingMenu();
  Ref<PopupOpener> r(op);
  MakeButton(corner, "Settings", "ui_button_round_violet", {0.f, 0.f}, {72.f, 72.f}, "icon_settings", "",
             [r] { if (r) r->OpenPopup(true); });
}

// Makes three openers but gives a button to just one, the rate menu. The other two go to `cm`,
// which opens them when it sees fit. A null `cm` is allowed: the buttons still appear, but
// Feedback does nothing.
void AddMapButtons(GameObject* canvas, CameraMovement* cm) {
  AddPopupCanvas();
  // The holder has no parent, so hiding the canvas leaves the openers alone.
  GameObject* holder = GameObject::Create("RateOpeners");
  auto* rate = holder->AddComponent<PopupOpener>();
  rate->popupPrefab = RatePopup();
  auto* satisfied = holder->AddComponent<PopupOpener>();
  satisfied->popupPrefab = SatisfiedMenu();
  auto* menu = holder->AddComponent<PopupOpener>();
  menu->popupPrefab = RateMenu();
  GameObject* foot = Rect(canvas, "MapFoot", {0.5f, 0.f}, {0.5f, 0.f}, {0.f, 16.f}, {480.f, 70.f});
  // Two buttons on each side of the foot, mirrored at 128 and 202. At 64 wide they stand 10 units
  // apart, stop 6 units short of the foot's ends and leave the middle free.
  AudioButtons(foot, {-202.f, 0.f}, {-128.f, 0.f}, 64.f, "ui_button_round_violet");
  Ref<PopupOpener> mr(menu);
  Button* rb = MakeButton(foot, "Rate", "ui_button_round_gold", {128.f, 0.f}, {64.f, 64.f}, "icon_rate", "",
                          [mr] { if (mr) mr->OpenPopup(true); });
  Ref<CameraMovement> c(cm);
  MakeButton(foot, "Feedback", "ui_button_round_violet", {202.f, 0.f}, {64.f, 64.f}, "icon_mail", "",
             [c] { if (c) c->ShowSatisfiedMenu(); });
  if (cm) {
    cm->ratePopupOpener = rate;
    cm->satisfiedMenuOpener = satisfied;
    cm->btnRate = rb->gameObject;
  }
}

// Does not list the numbered help pages, which Knows and OpenByName accept as well.
const std::vector<std::string>& Names() {
  static const std::vector<std::string> names = {"rate", "ratemenu", "settings", "satisfied", "help", "target",
                                                 "menurate", "pause", "revive", "lose", "hints"};
  return names;
}

namespace {
// "help3": the help on its third page; 0 for any other name.
int HelpPage(const std::string& name) {
  // One or two digits may follow "help", so the number stays below 100 and cannot overflow. With
  // 11 pages "help11" gives 11, while "help12" and "help0" fail the range test at the end and give
  // 0, as does plain "help".
  if (name.size() < 5 || name.size() > 6 || name.compare(0, 4, "help") != 0) return 0;
  int n = 0;
  for (size_t i = 4; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return 0;
    n = n * 10 + (name[i] - '0');
  }
  return n >= 1 && n <= static_cast<int>(HelpPageKeys().size()) ? n : 0;
}

// After the help has shown its first page, on to page `page`.
Routine TurnTo(Ref<HelpManager> h, int page) {
  co_await WaitForEndOfFrame();
  // Page 1 needs no step and page 3 needs two. The Ref is tested before each step, so the loop
  // ends if the popup goes away.
  for (int i = 1; i < page && h; ++i) h->OnClickButton_Next();
}

// The play scene's screens as a player reaches them: once the level is in play, a pause, the
// clock running out (the revive offer), a loss, or the offer of more hints.
Routine Stage(std::string name) {
  // The caller's string may be gone after this wait, which is why `name` is a copy and not a
  // reference.
  co_await WaitForSecondsRealtime(1.7f);
  // Read after the wait, so a timer that vanished in the meantime ends the routine.
  Timer* t = Timer::timer;
  if (!t) co_return;
  if (name == "pause") t->Pause();
  if (name == "hints" && Supporter::sp) Supporter::sp->showRequestHintTimeTable();
  // Lets the countdown reach zero by itself, so the offer comes up the way it does in play.
  if (name == "revive") t->GameTime = 0.05f;
  if (name == "lose") {
    // The loss as it shows once any interstitial in front of it is gone.
    if (GameConfigAds::m_instance) GameConfigAds::m_instance->m_bIsUseInterstitialAds = false;
    t->Lost();
  }
}
}  // namespace

// Accepts exactly the fixed names and the numbered help pages, for instance "settings" or "help3".
bool Knows(const std::string& name) {
  const auto& names = Names();
  return std::find(names.begin(), names.end(), name) != names.end() || HelpPage(name) > 0;
}

// Returns the object that shows the screen, or null if the name is unknown or the scene lacks what
// the screen needs. For the four play screens the result is the timer's object, because the screen
// itself comes up about 1.7 s later.
GameObject* OpenByName(const std::string& name) {
  if (name == "pause" || name == "revive" || name == "lose" || name == "hints") {
    Timer* t = Timer::timer;
    if (!t) return nullptr;
    t->StartCoroutine(Stage(name));
    return t->gameObject;
  }
  // Calls itself once with "help", for which HelpPage gives 0, so it goes no deeper. The turning
  // runs as a coroutine on the help manager, and the popup is returned while it still shows its
  // first page.
  if (const int page = HelpPage(name)) {
    GameObject* help = OpenByName("help");
    if (auto* h = help ? help->GetComponent<HelpManager>() : nullptr) h->StartCoroutine(TurnTo(Ref<HelpManager>(h), page));
    return help;
  }
  if (name == "menurate") {
    // The play scene's own menu, shown as the result screen shows it.
    WinUI* win = Timer::timer && Timer::timer->WinUI ? Timer::timer->WinUI->GetComponent<WinUI>() : nullptr;
    // Null when there is no win screen in the scene or it has no rating menu; nothing is built in
    // its place.
    if (!win || !win->objMenuRate) return nullptr;
    win->objMenuRate->SetActive(true);
    return win->objMenuRate.get();
  }
  // A name that matches nothing gives an empty template, which tests false below, so the function
  // returns before it has made a canvas or an opener. The target popup is shown for level 12.
  Template t = name == "rate"        ? RatePopup()
               : name == "ratemenu"  ? RateMenu()
               : name == "settings"  ? SettingMenu()
               : name == "satisfied" ? SatisfiedMenu()
               : name == "help"      ? HelpPopup()
               : name == "target"    ? TargetPopup(12)
                                     : Template{};
  if (!t) return nullptr;
  // An existing popup canvas is used again, so opening several screens in a row does not pile up
  // canvases.
  if (!GameObject::Find(Popup::kCanvasName)) AddPopupCanvas();
  // Every call makes a fresh holder, named after the popup, such as "Opener_rate". It has no
  // parent and stays in the scene after this function returns.
  GameObject* holder = GameObject::Create("Opener_" + name);
  auto* op = holder->AddComponent<PopupOpener>();
  op->popupPrefab = std::move(t);
  return op->OpenPopup(false);
}

}  // namespace ShellPopups

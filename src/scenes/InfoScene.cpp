/*
 * Builds the about screen: the camera, the panel with name and version, the bottom row of buttons
 * and a help overlay that starts hidden. Button presses pass through Ref handles to the
 * DuvUzadBtnInfoScene and DemoControllerBtn components, while InfoBackKey polls the back key and
 * uses the same handler component as the Back button. The help overlay is made before the button
 * that opens it, since that button's callback captures it, and is moved to the front once the
 * promotion panels exist.
 */
#include "scenes/InfoScene.h"

#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progress/GameConfigSetting.h"
#include "scenes/GameScenes.h"
#include "scenes/PromoPanels.h"
#include "scenes/UiKit.h"
#include "services/DemoControllerBtn.h"
#include "shell/DuvUzadBtnInfoScene.h"

using namespace UiKit;

namespace {
// The back key leaves the help panel first, then the screen.
class InfoBackKey : public Component {
 public:
  Ref<GameObject> help;
  Ref<DuvUzadBtnInfoScene> handlers;
  void Update() override {
    // Also idles while `handlers` is unset, which covers the time between adding this component
    // and filling its fields.
    if (!Input::GetKeyDown(KeyCode::Escape) || !handlers) return;
    // One press does one thing: with the help panel active it closes that and stays on the screen;
    // a press while the panel is inactive goes back.
    if (help && help->activeSelf())
      handlers->OnClickButton_CloseHelp(help.get());
    else
      handlers->OnClickButtonBack_InfoScene();
  }
};

// The literals join into one string whose line breaks are set by hand, so check any longer line
// against the 400-unit-wide label that shows it.
const char* kHowToPlay =
    "Swap two neighbouring jewels to line up\n"
    "three or more of one colour.\n\n"
    "Four in a row leave a bomb, five a magic\n"
    "jewel that clears a whole colour.\n\n"
    "Clear every layered cell to bring in the\n"
    "star, then bring the star down to the\n"
    "bottom of its column before time runs out.";
}  // namespace

void BuildInfoScene() {
  AddPersistentControllers();
  GameObject* cam = GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  cam->AddComponent<Camera>()->backgroundColor = Color::Hex(0x1a1030);

  GameObject* canvas = GameObject::Create("InfoCanvas");
  canvas->AddComponent<Canvas>();
  AddImage(Stretch(canvas, "Background"), "bg_home");
  GameObject* panel = Rect(canvas, "About", {0.5f, 0.5f}, {0.f, 30.f}, {420.f, 520.f});
  AddImage(panel, "ui_panel");
  GameObject* ribbon = Rect(panel, "Ribbon", {0.5f, 0.5f}, {0.f, 236.f}, {330.f, 92.f});
  AddImage(ribbon, "ui_ribbon");
  Label(ribbon, "Title", "ABOUT", 30, {0.f, 8.f}, {300.f, 44.f}, kCream);
  // The holder wakes after the scene is built; a first visit reads its defaults.
  const GameConfigSetting defaults;
  // `cfg` may point at the local `defaults`, which end with this function, so the two strings are
  // copied and the pointer is not kept.
  const GameConfigSetting* cfg = GameConfigSetting::instance ? GameConfigSetting::instance : &defaults;
  const std::string name = cfg->strAppName;
  const std::string version = cfg->strAppVersion_AND;
  Label(panel, "Name", name, 44, {0.f, 140.f}, {380.f, 60.f}, kGold);
  Label(panel, "Version", "version " + version, 22, {0.f, 96.f}, {380.f, 30.f}, kDim, false);
  Label(panel, "Text",
        "5000 levels on ten worlds,\nand an endless classic mode.\n\nEvery level is won by bringing\nthe star jewel down.",
        22, {0.f, -10.f}, {380.f, 170.f}, kCream, false);

  auto* handlers = canvas->AddComponent<DuvUzadBtnInfoScene>();
  // Callbacks capture this Ref rather than the raw pointer, so a press after the component is
  // destroyed is ignored.
  Ref<DuvUzadBtnInfoScene> h(handlers);

  // The help panel: its close button's parent carries the open tween.
  GameObject* helpPanel = Overlay(canvas, "HelpPanel", "ui_panel", {440.f, 560.f});
  // The panel's parent is the full-screen backdrop. Opening, closing and the back key all act on
  // it, so backdrop and panel switch together.
  GameObject* help = helpPanel->transform.parent()->gameObject;
  GameObject* hr = Rect(helpPanel, "Ribbon", {0.5f, 0.5f}, {0.f, 256.f}, {330.f, 92.f});
  AddImage(hr, "ui_ribbon");
  Label(hr, "Title", "HOW TO PLAY", 28, {0.f, 8.f}, {300.f, 44.f}, kCream);
  Label(helpPanel, "Text", kHowToPlay, 21, {0.f, 20.f}, {400.f, 380.f}, kCream, false);
  GameObject* closeHolder = Rect(helpPanel, "CloseHolder", {0.5f, 0.5f}, {0.f, -220.f}, {200.f, 80.f});
  // The holder gets a handler component of its own, and GOT IT calls that one; the back key closes
  // the panel through the canvas's component instead.
  auto* closeHandlers = closeHolder->AddComponent<DuvUzadBtnInfoScene>();
  Ref<DuvUzadBtnInfoScene> ch(closeHandlers);
  Ref<GameObject> helpRef(help);
  MakeButton(closeHolder, "CloseHelp", "ui_button_pill_gold", {0.f, 0.f}, {200.f, 72.f}, "", "GOT IT", [ch, helpRef] {
    if (ch && helpRef) ch->OnClickButton_CloseHelp(helpRef.get());
  });
  // Hidden only now, with its contents complete; the Help button below opens it through `helpRef`.
  help->SetActive(false);

  MakeButton(panel, "Help", "ui_button_pill_green", {0.f, -190.f}, {250.f, 80.f}, "icon_info", "HOW TO PLAY",
             [h, helpRef] {
               if (h && helpRef) h->OnClickButton_OpenHelp(helpRef.get());
             });
  GameObject* bottom = Rect(canvas, "BottomRow", {0.5f, 0.f}, {0.f, 70.f}, {440.f, 90.f});
  MakeButton(bottom, "Back", "ui_button_round_violet", {-60.f, 0.f}, {84.f, 84.f}, "icon_back", "", [h] {
    if (h) h->OnClickButtonBack_InfoScene();
  });
  MakeButton(bottom, "Leaderboard", "ui_button_round_gold", {60.f, 0.f}, {84.f, 84.f}, "icon_leaderboard", "", [h] {
    if (h) h->ShowLeaderBoard_Level();
  });
  // The maker's other apps, either side of the row: the more-games list and the exit panel.
  auto* promo = bottom->AddComponent<DemoControllerBtn>();
  // The two promotion buttons go to a different component from the rest of the row, so they need
  // their own handle.
  Ref<DemoControllerBtn> p(promo);
  MakeButton(bottom, "MoreGames", "ui_button_round_violet", {-170.f, 0.f}, {72.f, 72.f}, "icon_more", "", [p] {
    if (p) p->OnClick_BtnMoreGame();
  });
  MakeButton(bottom, "AdsGame", "ui_button_round_red", {170.f, 0.f}, {72.f, 72.f}, "icon_power", "", [p] {
    if (p) p->OnClick_BtnAdsGame();
  });
  AddMoreGamePanel(canvas);
  AddAdsGamePanel(canvas);
  // Laid out after the panels it must not cover.
  help->transform.SetAsLastSibling();
  // The key watcher sits on an object outside the canvas, so hiding a panel does not stop its
  // Update.
  auto* keys = GameObject::Create("BackKey")->AddComponent<InfoBackKey>();
  keys->help = help;
  keys->handlers = handlers;
}

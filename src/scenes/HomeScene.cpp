#include "scenes/HomeScene.h"

#include "platform/device/Device.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scenes/GameScenes.h"
#include "scenes/PromoPanels.h"
#include "scenes/ShellPopups.h"
#include "scenes/UiKit.h"
#include "services/AdsGameController.h"
#include "services/LanguageHelp.h"
#include "shell/ButtonActionController.h"
#include "shell/DuvUzadBtnInfoScene.h"
#include "shell/Home.h"

using namespace UiKit;

void BuildHomeScene() {
  AddPersistentControllers();
  GameObject* cam = GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  cam->AddComponent<Camera>()->backgroundColor = Color::Hex(0x1a1030);

  GameObject* canvas = GameObject::Create("HomeCanvas");
  canvas->AddComponent<Canvas>();
  GameObject* bg = Stretch(canvas, "Background");
  AddImage(bg, "bg_home");
  GameObject* emblem = Rect(canvas, "Emblem", {0.5f, 0.5f}, {0.f, 230.f}, {256.f, 200.f});
  AddImage(emblem, "ui_emblem");
  Label(canvas, "Title", "LUSTRANE", 58, {0.f, 90.f}, {440.f, 80.f}, kGold);
  Label(canvas, "Tagline", LanguageHelp::Get("home_tagline", "a jewel puzzle"), 22, {0.f, 42.f}, {400.f, 32.f}, kCream, false);
  auto* handlers = canvas->AddComponent<DuvUzadBtnInfoScene>();
  Ref<DuvUzadBtnInfoScene> h(handlers);

  MakeButton(canvas, "Play", "ui_button_pill_green", {0.f, -60.f}, {260.f, 92.f}, "icon_play", LanguageHelp::Get("home_play", "PLAY"), [] {
    if (auto* nav = ButtonActionController::Click) {
      nav->setStatusMoveFromHome();
      nav->SelectMap(1);
    }
  });
  MakeButton(canvas, "Classic", "ui_button_pill_violet", {0.f, -170.f}, {260.f, 92.f}, "icon_trophy", LanguageHelp::Get("home_classic", "CLASSIC"), [] {
    if (auto* nav = ButtonActionController::Click) nav->ClassicScene(1);
  });

  // The bottom row: info, rate, leaderboard, music and sound. The more-games and promoted-app
  // buttons join it with the cross-promotion panels.
  GameObject* row = Rect(canvas, "BottomRow", {0.5f, 0.f}, {0.f, 70.f}, {460.f, 90.f});
  MakeButton(row, "Info", "ui_button_round_violet", {-176.f, 0.f}, {76.f, 76.f}, "icon_info", "", [h] {
    if (h) h->OnClickOpenInfo_HomeScene();
  });
  MakeButton(row, "Rate", "ui_button_round_gold", {-88.f, 0.f}, {76.f, 76.f}, "icon_rate", "", [h] {
    if (h) h->OnClickRate();
  });
  MakeButton(row, "Leaderboard", "ui_button_round_gold", {0.f, 0.f}, {76.f, 76.f}, "icon_leaderboard", "", [h] {
    if (h) h->ShowLeaderBoard_Level();
  });
  // Music and sound switch their players as well as the stored switches.
  ShellPopups::AudioButtons(row, {88.f, 0.f}, {176.f, 0.f}, 76.f, "ui_button_round_green");
  // The maker's other apps: the exit panel behind the power button, the more-games list,
  // and the update button when a newer version is announced.
  GameObject* top = Rect(canvas, "TopRow", {0.5f, 1.f}, {0.f, -56.f}, {440.f, 90.f});
  MakeButton(top, "Power", "ui_button_round_red", {-180.f, 0.f}, {72.f, 72.f}, "icon_power", "", [h] {
    if (h) h->OnClickBtn_Power();
    // Nothing to promote: the button still quits.
    AdsGameController* ag = AdsGameController::Instance;
    if (!ag || !ag->objAdsGameComponent || !ag->objAdsGameComponent->activeSelf()) Device::Quit();
  });
  MakeButton(top, "MoreGames", "ui_button_round_violet", {180.f, 0.f}, {72.f, 72.f}, "icon_more", "", [h] {
    if (h) h->OnClick_BtnMoreGame();
  });
  ShellPopups::AddHomeButtons(canvas);
  // Between the power button and the settings button; the panels go last, over every button.
  AddUpdateGame(canvas, {-45.f, -56.f});
  AddMoreGamePanel(canvas);
  AddAdsGamePanel(canvas);
  GameObject::Create("Home")->AddComponent<Home>();
}

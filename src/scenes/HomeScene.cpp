#include "scenes/HomeScene.h"

#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scenes/GameScenes.h"
#include "scenes/UiKit.h"
#include "services/LanguageHelp.h"
#include "shell/ButtonActionController.h"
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
  GameObject* emblem = Rect(canvas, "Emblem", {0.5f, 0.5f}, {0.f, 210.f}, {256.f, 200.f});
  AddImage(emblem, "ui_emblem");
  Label(canvas, "Title", "LUSTRANE", 58, {0.f, 70.f}, {440.f, 80.f}, kGold);
  Label(canvas, "Tagline", LanguageHelp::Get("home_tagline", "a jewel puzzle"), 22, {0.f, 22.f}, {400.f, 32.f}, kCream, false);

  MakeButton(canvas, "Play", "ui_button_pill_green", {0.f, -80.f}, {250.f, 90.f}, "icon_play", LanguageHelp::Get("home_play", "PLAY"), [] {
    if (auto* nav = ButtonActionController::Click) {
      nav->setStatusMoveFromHome();
      nav->SelectMap(1);
    }
  });
  MakeButton(canvas, "Classic", "ui_button_pill_violet", {0.f, -190.f}, {250.f, 90.f}, "icon_trophy", LanguageHelp::Get("home_classic", "CLASSIC"), [] {
    if (auto* nav = ButtonActionController::Click) nav->ClassicScene(1);
  });
  GameObject::Create("Home")->AddComponent<Home>();
}

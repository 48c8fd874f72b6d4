/*
 * Lays out the launch screen as stacked layers, which are the splash, the background, the loading
 * bar and a black fade, and stores the image of each in the LoadingSceneScript on the canvas. The
 * background and the bar start inactive and the fade starts opaque, so the screen begins black.
 */
#include "scenes/LoadingScene.h"

#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scenes/GameScenes.h"
#include "scenes/UiKit.h"
#include "shell/LoadingSceneScript.h"

using namespace UiKit;

void BuildLoadingScene() {
  AddPersistentControllers();
  GameObject* cam = GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  cam->AddComponent<Camera>()->backgroundColor = Color::Hex(0x0a0618);

  GameObject* canvas = GameObject::Create("LoadingCanvas");
  canvas->AddComponent<Canvas>();
  auto* script = canvas->AddComponent<LoadingSceneScript>();

  GameObject* splash = Stretch(canvas, "Splash");
  script->imgSplash = AddImage(splash, "", false);
  // No sprite is named, so the tint sets the look; it equals the camera's clear colour.
  script->imgSplash->color = Color::Hex(0x0a0618);
  GameObject* emblem = Rect(splash, "Emblem", {0.5f, 0.5f}, {0.f, 60.f}, {256.f, 200.f});
  AddImage(emblem, "ui_emblem");
  Label(splash, "Studio", "a Lustrane game", 26, {0.f, -80.f}, {400.f, 40.f}, kDim, false);

  GameObject* bg = Stretch(canvas, "Background");
  script->imgBG = AddImage(bg, "bg_home", false);
  GameObject* logo = Rect(bg, "Emblem", {0.5f, 0.5f}, {0.f, 180.f}, {256.f, 200.f});
  AddImage(logo, "ui_emblem");
  Label(bg, "Title", "LUSTRANE", 58, {0.f, 40.f}, {440.f, 80.f}, kGold);
  // Switching off the parent also hides the emblem and title inside it.
  bg->SetActive(false);

  GameObject* holder = Rect(canvas, "LoadingBar", {0.5f, 0.f}, {0.f, 150.f}, {360.f, 44.f});
  AddImage(holder, "ui_energybar_frame");
  Label(holder, "Loading", "LOADING", 22, {0.f, 44.f}, {300.f, 30.f}, kCream);
  GameObject* bar = Rect(holder, "Fill", {0.5f, 0.5f}, {0.f, 0.f}, {342.f, 28.f});
  script->imgLoadingBar = AddImage(bar, "ui_energybar_fill");
  // The bar is revealed from one side by fillAmount, not resized: 0.5 shows 171 of its 342 units.
  script->imgLoadingBar->fillMethod = Image::FillMethod::Horizontal;
  script->imgLoadingBar->fillAmount = 0.f;
  holder->SetActive(false);

  // Created last, so it is drawn over all the other layers.
  GameObject* fade = Stretch(canvas, "Fade");
  script->imgFade = AddImage(fade, "", false);
  script->imgFade->color = Color{0.f, 0.f, 0.f, 1.f};
}

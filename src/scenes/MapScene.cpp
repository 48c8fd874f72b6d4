#include "scenes/MapScene.h"

#include "board/BGManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progress/DataLoader.h"
#include "scenes/GameScenes.h"
#include "scenes/MapStandIn.h"
#include "scenes/UiKit.h"
#include "services/GameConfigAds.h"
#include "shell/ButtonActionController.h"

using namespace UiKit;

void BuildMapScene() {
  AddPersistentControllers();
  Time::timeScale = 1.f;
  DataLoader::LoadLevelList();
  const int current = DataLoader::m_iCurrentLevel;
  int stars = 0;
  for (const auto& rec : DataLoader::MyData) stars += rec->Stars;

  GameObject* cam = GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  cam->AddComponent<Camera>()->backgroundColor = Color::Hex(0x101a30);

  GameObject* canvas = GameObject::Create("MapCanvas");
  canvas->AddComponent<Canvas>();
  AddImage(Stretch(canvas, "Background"), "bg_map");
  // One of the play backdrops, faint over the whole map, so no edge of it shows.
  GameObject* backdrop = Stretch(canvas, "Backdrop");
  AddImage(backdrop, "")->color.a = 0.3f;
  backdrop->AddComponent<BGManager>()->m_arrSprites = {"bg_play_0", "bg_play_1", "bg_play_2", "bg_play_3"};
  GameObject* panel = Rect(canvas, "Panel", {0.5f, 0.5f}, {0.f, 0.f}, {420.f, 470.f});
  AddImage(panel, "ui_panel");
  Label(panel, "Title", "WORLD MAP", 36, {0.f, 180.f}, {340.f, 50.f}, kGold);
  GameObject* marker = Rect(panel, "Marker", {0.5f, 0.5f}, {0.f, 92.f}, {80.f, 80.f});
  AddImage(marker, "map_button_open");
  Label(marker, "Number", std::to_string(current), 26, {0.f, 2.f}, {80.f, 40.f}, kCream);
  Label(panel, "Next", "Next level: " + std::to_string(current), 26, {0.f, 20.f}, {360.f, 36.f}, kCream);
  Label(panel, "Stars", "Stars earned: " + std::to_string(stars), 20, {0.f, -20.f}, {360.f, 30.f}, kDim, false);

  MakeButton(panel, "PlayLevel", "ui_button_pill_green", {0.f, -100.f}, {260.f, 86.f}, "icon_play",
             "LEVEL " + std::to_string(current), [current] {
               auto* nav = ButtonActionController::Click;
               if (!nav || current < 1 || current > static_cast<int>(DataLoader::MyData.size())) return;
               nav->ArcadeScene(DataLoader::MyData[current - 1]);
             });
  MakeButton(panel, "Home", "ui_button_round_violet", {0.f, -178.f}, {72.f, 72.f}, "icon_home", "", [] {
    if (auto* nav = ButtonActionController::Click) nav->HomeScene();
  });
  if (GameConfigAds::m_instance) GameConfigAds::m_instance->ShowBanner(false);
  GameObject::Create("Map")->AddComponent<MapStandIn>();
}

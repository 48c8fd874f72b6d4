/*
 * Moves the player between world maps through buttons whose object name carries the target world.
 * After a delay, Start's coroutine compares that target with the camera's current world, lights or
 * darkens a neighbour's button, and tints the sprite to match. A release without a drag picks the
 * level to arrive at, stores its position and the arrival mode in settings and static fields, and
 * then loads the scene.
 */
#include "progress/SwitchWorldManager.h"

#include "platform/anim/Animation.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/render/HitArea.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/store/Settings.h"
#include "progress/CameraMovement.h"
#include "progress/DataLoader.h"
#include "progress/Worlds.h"
#include "shell/SoundController.h"

namespace {
constexpr const char* kPrefix = "BtnToWorld";
constexpr float kPressedScale = 0.35f;
constexpr float kRestScale = 0.3285943f;

// With no camera this gives 0, which matches neither neighbour test below.
int CurrentWorld() { return CameraMovement::mcamera ? CameraMovement::mcamera->World() : 0; }

// Hit area and animation switch together, which lets StateName judge the button by its animation
// alone.
void SetLit(GameObject* obj, bool lit) {
  if (auto* hit = obj->GetComponent<HitArea>()) hit->SetEnabled(lit);
  if (auto* anim = obj->GetComponent<Animation>()) anim->SetEnabled(lit);
}
}  // namespace

int SwitchWorldManager::Target() const {
  const std::string& n = gameObject->name;
  if (n.rfind(kPrefix, 0) != 0) return 0;
  const std::string digits = n.substr(std::string(kPrefix).size());
  // The two-digit limit also keeps stoi from overflowing. "BtnToWorld10" gives 10, while
  // "BtnToWorld11" passes here and becomes 0 in the range check.
  if (digits.empty() || digits.size() > 2 || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
  const int w = std::stoi(digits);
  return w >= 1 && w <= Worlds::kCount ? w : 0;
}

std::string SwitchWorldManager::getWorldNameClickButton() const {
  const int t = Target();
  return t >= 2 ? Worlds::SceneName(t) : "MapScene";
}

std::string SwitchWorldManager::StateName() const {
  auto* anim = GetComponent<Animation>();
  return anim && anim->enabled() ? "lit" : "dark";
}

void SwitchWorldManager::Start() { StartCoroutine(StartCheckUnlockSwitchBtn()); }

Routine SwitchWorldManager::StartCheckUnlockSwitchBtn() {
  co_await WaitForSeconds(2.f);
  const int w = CurrentWorld(), t = Target();
  if (w >= 1 && w <= 9 && t == w + 1) {
    const int first = Worlds::FirstLevel(t);
    // The next world opens with its first level: from world 2, target 3 depends on level 1001 at
    // index 1000. The size test must come first, since it guards that index; a list too short
    // counts as locked.
    const bool locked = static_cast<int>(DataLoader::MyData.size()) < first || DataLoader::MyData[first - 1]->Locked;
    SetLit(gameObject, !locked);
  } else if (w >= 2 && t == w - 1) {
    SetLit(gameObject, true);
  }
  if (auto* sr = GetComponent<SpriteRenderer>()) {
    // Read back after SetLit, so the tint follows the final state. A button without an Animation
    // counts as dark and turns black.
    const bool lit = StateName() == "lit";
    sr->color = lit ? Color{1.f, 1.f, 1.f, 1.f} : Color{0.f, 0.f, 0.f, 1.f};
  }
}

void SwitchWorldManager::OnPointerDown() {
  Log::Info("switch world: pressed " + gameObject->name);
  CameraMovement::movement = false;
  CameraMovement::setstate = true;
  if (DataLoader::enableclick) transform->localScale = {kPressedScale, kPressedScale, 1.f};
}

void SwitchWorldManager::OnPointerUp() {
  Log::Info("switch world: released " + gameObject->name);
  CameraMovement::setstate = false;
  if (DataLoader::enableclick && !CameraMovement::movement) {
    if (SoundController::Sound) SoundController::Sound->Click();
    transform->localScale = {kRestScale, kRestScale, 1.f};
    const std::string target = getWorldNameClickButton();
    const bool inTarget = DataLoader::isCurrentLevelInNextWorld(target);
    Log::Info(std::string("DataLoader.Data.isCurrentLevelInNextWorld(): ") + (inTarget ? "True" : "False"));
    // Expects a level of at least 1, as level - 1 is the index into mappos. All the arrival state
    // is written before LoadScene, so it is in place for the new map.
    auto enter = [&](int level, eTypeMoveFrome status, const std::string& scene) {
      Settings::DeleteKey("LASTPOS");
      Settings::DeleteKey("LASTPOSX");
      Settings::DeleteKey("LASTLEVEL");
      const Vector2 p = DataLoader::Data && DataLoader::Data->mappos.size() >= static_cast<size_t>(level)
                            ? DataLoader::Data->mappos[level - 1]
                            : Vector2{};
      Settings::SetFloat("LASTPOS", p.y);
      Settings::SetFloat("LASTPOSX", p.x);
      Settings::SetInt("LASTLEVEL", level);
      DataLoader::m_iLastLevelOffline = level;
      CameraMovement::pStatusMoveFrom = status;
      SceneManager::LoadScene(scene);
    };
    const int w = CurrentWorld(), t = Target();
    // The player's current level takes precedence when it lies in the target world. Otherwise the
    // near end of the neighbour is used: from world 3, going forward arrives at level 1501 and
    // going back at level 1000.
    if (inTarget && DataLoader::m_iCurrentLevel >= 1) {
      enter(DataLoader::m_iCurrentLevel, MOVE_FROME_MAP_SWITCH_NEXT, target);
    } else if (w >= 1 && w <= 9 && t == w + 1) {
      Log::Info("_____Go Switch World " + std::to_string(t));
      // Forward into worlds 2 … 6 opens the first level's popup; from world 6 on the marker
      // goes to the new map's switch button instead.
      enter(Worlds::FirstLevel(t), w <= 5 ? MOVE_FROME_MAP_SWITCH_NEXT : MOVE_FROME_MAP_SWITCH_PER, Worlds::SceneName(t));
    } else if (w >= 2 && t == w - 1) {
      Log::Info("_____Go Switch World " + std::to_string(t));
      enter(Worlds::LastLevel(t), MOVE_FROME_MAP_SWITCH_PER, Worlds::SceneName(t));
    }
  }
  CameraMovement::movement = false;
}

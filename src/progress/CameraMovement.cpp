/*
 * Keeps a world map's camera in step with a scroll area, restores where the player was, and runs
 * the level popup and the rate prompt. Awake picks the world from the scene name and sets the
 * limits and the scroll-to-camera ratio, which Start needs to restore the view and marker from the
 * store. After that CameraPosUpdate turns the content's position into the camera's height, while
 * Update handles the back key and passes touches on to world objects. The popup and the map share
 * DataLoader::enableclick and the blocker: opening the popup shuts both off, closing it opens them
 * again.
 */
#include "progress/CameraMovement.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "platform/anim/Tween.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/HitArea.h"
#include "platform/store/Settings.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputBlocker.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvents.h"
#include "progress/DataLoader.h"
#include "progress/GameConfigSetting.h"
#include "progress/PLayerInfo.h"
#include "progress/Worlds.h"
#include "services/Analytics.h"
#include "services/GameConfigAds.h"
#include "shell/ButtonActionController.h"
#include "shell/PopupOpener.h"
#include "shell/SoundController.h"

namespace {

// A stored float that is missing reads as `def`; one of another type, not finite or outside
// lo … hi is logged and brought back inside, so a damaged store cannot throw the map away.
float StoredFloat(const std::string& key, float def, float lo, float hi) {
  // The raw value map is searched, not a typed getter, so that a missing key, a wrong type and a
  // bad number can be told apart. An int is accepted as a float; any other type becomes NAN and
  // ends in the default. The default is clamped too, since it may lie outside the caller's range.
  const auto& all = Settings::Store().All();
  auto it = all.find(key);
  if (it == all.end()) return std::clamp(def, lo, hi);
  const float* f = std::get_if<float>(&it->second);
  const int* i = std::get_if<int>(&it->second);
  float v = f ? *f : i ? static_cast<float>(*i) : NAN;
  if (!std::isfinite(v)) {
    Log::Warn("map: stored " + key + " is not a number; using " + std::to_string(def));
    return std::clamp(def, lo, hi);
  }
  if (v < lo || v > hi) {
    Log::Warn("map: stored " + key + " " + std::to_string(v) + " is outside " + std::to_string(lo) + " … " +
              std::to_string(hi) + "; kept inside");
    return std::clamp(v, lo, hi);
  }
  return v;
}

// 7 gives "07", 12 gives "12" and 120 stays "120"; a negative number gets no padding.
std::string TwoDigits(int n) { return n < 10 && n >= 0 ? "0" + std::to_string(n) : std::to_string(n); }

}  // namespace

void CameraMovement::Awake() {
  mcamera = this;
  InitValue();
}

void CameraMovement::OnDestroy() {
  // Cleared only while it still points here, so a camera that registered itself in the meantime is
  // not lost.
  if (mcamera == this) mcamera = nullptr;
}

void CameraMovement::InitValue() {
  m_StrScreenName = SceneManager::GetActiveSceneName();
  if (int w = Worlds::OfScene(m_StrScreenName); w > 0) {
    // Worlds count from 1 and the tables from 0. In a scene that is no world the limits stay as
    // they were, 0 by default, and the stored map scene is not overwritten.
    m_iLimitCameraCur = Worlds::kLimitCamera[w - 1];
    m_iLimitCanvasCur = Worlds::kLimitCanvas[w - 1];
    Settings::SetString("CUR_MAP_SCENE", m_StrScreenName);
  }
  // With a camera limit of 50 and a canvas limit of 5000 this is 0.01 camera units per scroll
  // unit. It is 0 without a canvas limit, which setLastpos checks before dividing by it.
  distance = m_iLimitCanvasCur > 0.f ? m_iLimitCameraCur / m_iLimitCanvasCur : 0.f;
}

int CameraMovement::World() const { return Worlds::OfScene(m_StrScreenName); }

void CameraMovement::Start() {
  setLastpos();
  SetPoint();
  if (GameConfigAds::m_instance) GameConfigAds::m_instance->ShowBanner(false);
  StartRatePrompt();
  Analytics::LogEvent("kav_AT_SCENE_MAP");
}

// Sets camera and content together so that CameraPosUpdate later finds them in agreement. With a
// ratio of 0.01 a stored 20 puts the content at -2000, and -(-2000 * 0.01) is 20 again. The height
// is added to the camera's own, so this match needs a camera that starts at local y 0, and a
// second call would add it twice.
void CameraMovement::setLastpos() {
  float y = StoredFloat("LASTPOS", 0.f, 0.f, m_iLimitCameraCur);
  Vector3 p = transform->localPosition;
  p.y += y;
  transform->localPosition = p;
  if (container && distance > 0.f) container->anchoredPosition.y = -y / distance;
}

void CameraMovement::SetPoint() {
  if (!StarPoint) return;
  float x = StoredFloat("LASTPOSX", -0.0045f, -3.f, 3.f);
  // The same key as the scroll position, but with a lower bound of -4: a stored -2 places the
  // marker at -2, while setLastpos brings the camera's share up to 0. The max keeps the upper
  // bound above the lower one.
  float y = StoredFloat("LASTPOS", -3.587f, -4.f, std::max(m_iLimitCameraCur, 0.f));
  StarPoint->transform.localPosition = {x, y, StarPoint->transform.localPosition.z};
}

void CameraMovement::CameraPosUpdate() {
  if (!container) return;
  Vector3 p = transform->localPosition;
  p.y = -(container->anchoredPosition.y * distance);
  transform->localPosition = p;
  if (setstate) movement = true;
}

// Moves only the content; the camera follows when CameraPosUpdate runs. A canvas limit of 5000
// gives -4200.
void CameraMovement::SetTopCamera() {
  if (container) container->anchoredPosition.y = 800.f - m_iLimitCanvasCur;
}

void CameraMovement::SetBotCamera() {
  if (container) container->anchoredPosition.y = 0.f;
}

void CameraMovement::Update() {
  // The back key closes an open popup first and leaves for home only when there is none. Touches
  // are not forwarded in that frame.
  if (Input::GetKeyDown(KeyCode::Escape)) {
    if (isPopup)
      UnfreezeMap();
    else if (ButtonActionController::Click)
      ButtonActionController::Click->HomeScene();
    return;
  }
  ForwardWorldTouch();
}

// The scroll area takes the gesture (so the map scrolls); a press that lands on it also
// reaches the level or switch button under it in the world.
void CameraMovement::ForwardWorldTouch() {
  const Vector2 px = Input::mousePosition.xy();
  if (Input::GetMouseButtonDown()) {
    pressed_.reset();
    GameObject* top = UI::RaycastTop(px);
    // Only a press whose topmost UI element is the scroll area or something inside it goes
    // through, so UI lying above it keeps its own presses.
    if (top && scrollArea && (top == scrollArea.get() || top->transform.IsChildOf(&scrollArea->transform)) &&
        Camera::main) {
      // A finger put down stops the map's glide, so a tap during it is a tap.
      if (scroll) scroll->velocity = {};
      Vector2 world = Camera::main->ScreenToWorldPoint(Vector3(px.x, px.y, 0.f)).xy();
      if (HitArea* hit = Physics2D::OverlapPoint(world)) {
        pressed_ = hit->gameObject;
        // The component list is copied before any handler runs, since a handler may change the
        // object; each entry is checked again just before its call.
        std::vector<Ref<Component>> list;
        for (auto& c : hit->gameObject->components()) list.emplace_back(c.get());
        for (auto& c : list)
          if (c && c->enabled()) c->OnPointerDown();
      }
    }
  }
  // The release goes to the object that took the press, wherever the finger is lifted. pressed_ is
  // emptied first, so one press gets at most one release, and an object switched off meanwhile
  // gets none.
  if (Input::GetMouseButtonUp() && pressed_) {
    GameObject* obj = pressed_.get();
    pressed_.reset();
    if (!obj->activeInHierarchy()) return;
    std::vector<Ref<Component>> list;
    for (auto& c : obj->components()) list.emplace_back(c.get());
    for (auto& c : list)
      if (c && c->enabled()) c->OnPointerUp();
  }
}

// A null record leaves the map untouched and unfrozen. With 2 stars the first two images show
// star[0] and the third star[1].
void CameraMovement::PopUpShow(std::shared_ptr<Player> _map) {
  if (!_map) return;
  isPopup = true;
  FreezeMap();
  map = _map;
  for (int i = 0; i < 3; ++i)
    if (popupStars[i]) popupStars[i]->sprite = i < _map->Stars ? star[0] : star[1];
  if (popupBest) popupBest->text = std::to_string(_map->HightScore);
  if (popupLevel) popupLevel->text = TwoDigits(_map->Level());
  if (PopUp) PopUp->SetActive(true);
  if (popupTween) popupTween->PlayForward();
}

void CameraMovement::FreezeMap() {
  DataLoader::enableclick = false;
  if (fade) fade->blocking = true;
}

// Undoes PopUpShow and FreezeMap, but keeps the record in map. Taps are switched on whatever their
// state was before the freeze.
void CameraMovement::UnfreezeMap() {
  if (SoundController::Sound) SoundController::Sound->Click();
  if (PopUp) PopUp->SetActive(false);
  isPopup = false;
  DataLoader::enableclick = true;
  if (fade) fade->blocking = false;
}

void CameraMovement::ArcadeScene() {
  // Does nothing until PopUpShow has set a record.
  if (map && ButtonActionController::Click) ButtonActionController::Click->ArcadeScene(map);
}

// ---- Rate prompt ----------------------------------------------------------------------------

void CameraMovement::StartRatePrompt() {
  const GameConfigSetting* cfg = GameConfigSetting::instance;
  if (!cfg) return;
  const int c = Settings::GetInt("RATE_COUNT", 0);
  // With a maximum of 5, a count of 4 may still prompt, 5 neither prompts nor hides the button,
  // and 6 hides it.
  if (CheckNeedShowRate() && c < cfg->iMax_RateCount)
    StartCoroutine(WaitShowRate());
  else if (c > cfg->iMax_RateCount && btnRate)
    btnRate->SetActive(false);
}

bool CameraMovement::CheckNeedShowRate() const {
  const GameConfigSetting* cfg = GameConfigSetting::instance;
  if (!cfg || !cfg->bMapScene_Show_MenuRate) return false;
  const bool shown = GameConfigAds::m_instance && GameConfigAds::m_instance->m_bIsShowRateThisSession;
  // Only model 1 limits the automatic popup to once per run; other values let it return whenever
  // the count fits.
  if (cfg->iMapScene_Show_Model == 1 && shown) return false;
  const int n = cfg->m_iNumLevelPlayed, t = cfg->iMapScene_ShowRate_TimeNumber;
  // t = -1 divides every count.
  if (n < 1 || t == 0 || n % t != 0) return false;
  return PLayerInfo::MapPlayer && PLayerInfo::MapPlayer->Level() >= cfg->iMinLevel_ShowRate;
}

Routine CameraMovement::WaitShowRate() {
  co_await WaitForSeconds(3.f);
  if (ratePopupOpener) ratePopupOpener->OpenPopup(true);
  // Noted when the wait ends, not when it starts, and also when there is no opener.
  if (GameConfigAds::m_instance) GameConfigAds::m_instance->m_bIsShowRateThisSession = true;
}

void CameraMovement::ShowRatePopupNow() {
  // An open popup is recognised by its object name alone, so this text must match the name the
  // popup's instance gets.
  if (GameObject::Find("RatePopup(Clone)")) return;
  if (ratePopupOpener) ratePopupOpener->OpenPopup(true);
}

void CameraMovement::ShowSatisfiedMenu() {
  if (satisfiedMenuOpener) satisfiedMenuOpener->OpenPopup(true);
}

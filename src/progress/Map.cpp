/*
 * Paints a level button from its record and turns a press and release into a choice of that level.
 * SetMapInfo takes sprites from the shared MapSprite list and puts them on child objects: child 0
 * is the body, children 2 to 4 are the star slots. The pointer handlers share two static flags
 * with CameraMovement: a press clears movement, and a release that finds it still clear, with
 * clicks enabled, counts as a click. The click stores the button's position and hands the record
 * to the camera's popup.
 */
#include "progress/Map.h"

#include "platform/engine/GameObject.h"
#include "platform/render/HitArea.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/store/Settings.h"
#include "progress/CameraMovement.h"
#include "progress/DataLoader.h"
#include "shell/SoundController.h"

namespace {
SpriteRenderer* ChildSprite(GameObject* obj, int i) {
  // A missing child yields null, so callers skip that sprite.
  if (!obj || i >= obj->transform.childCount()) return nullptr;
  return obj->transform.GetChild(i)->gameObject->GetComponent<SpriteRenderer>();
}
}  // namespace

void Map::SetMapInfo() {
  DataLoader* dl = DataLoader::Data;
  // Without a record or loaded data the button keeps its present look.
  if (!map || !dl) return;
  SpriteRenderer* body = ChildSprite(gameObject, 0);
  HitArea* hit = GetComponent<HitArea>();
  const auto& look = dl->MapSprite;
  if (map->Locked) {
    if (body) body->sprite = look[0];
    for (int i = 2; i <= 4; ++i)
      if (auto* s = ChildSprite(gameObject, i)) s->sprite = "";
    if (hit) hit->SetEnabled(false);
  } else {
    if (body) body->sprite = map->Stars > 0 ? look[2] : look[1];
    // With 2 stars, children 2 and 3 get look[3] and child 4 gets look[4].
    for (int i = 0; i < 3; ++i)
      if (auto* s = ChildSprite(gameObject, i + 2)) s->sprite = i < map->Stars ? look[3] : look[4];
    if (hit) hit->SetEnabled(true);
  }
  if (gameObject->transform.childCount() > 1) gameObject->transform.GetChild(1)->gameObject->SetActive(true);
}

std::string Map::StateName() const {
  if (!map || map->Locked) return "locked";
  if (map->Stars <= 0) return "open";
  return "won:" + std::to_string(map->Stars);
}

void Map::OnPointerDown() {
  CameraMovement::movement = false;
  CameraMovement::setstate = true;
  if (DataLoader::enableclick && transform->childCount() > 0)
    transform->GetChild(0)->gameObject->transform.localScale = {1.5f, 1.5f, 1.f};
}

void Map::OnPointerUp() {
  CameraMovement::setstate = false;
  if (DataLoader::enableclick && !CameraMovement::movement) {
    if (SoundController::Sound) SoundController::Sound->Click();
    if (transform->childCount() > 0) transform->GetChild(0)->gameObject->transform.localScale = {1.3f, 1.3f, 1.f};
    Vector3 p = transform->localPosition;
    Settings::DeleteKey("LASTPOS");
    Settings::DeleteKey("LASTPOSX");
    // LASTPOS holds the height y, LASTPOSX the x.
    Settings::SetFloat("LASTPOS", p.y);
    Settings::SetFloat("LASTPOSX", p.x);
    if (CameraMovement* cam = CameraMovement::mcamera) {
      if (cam->StarPoint) cam->StarPoint->transform.localPosition = {p.x, p.y, cam->StarPoint->transform.localPosition.z};
      cam->PopUpShow(map);
    }
  } else if (transform->childCount() > 0) {
    // A cancelled press leaves the body as it was before it.
    transform->GetChild(0)->gameObject->transform.localScale = {1.3f, 1.3f, 1.f};
  }
  CameraMovement::movement = false;
}

/*
 * Builds a world's level buttons and then leads the player to the right level. Start makes sure a
 * progress text is stored and launches MapButtonDrawer, a coroutine that fills the positions and
 * then the level list before any button is made, because insmap reads both. Buttons appear in
 * small batches so frames keep running behind the loading bar. The ending depends on how the map
 * was entered: the marker may move, its position is stored for CameraMovement to restore, and
 * either a level popup opens or taps are allowed. Level n sits at index n - 1 in every list.
 */
#include "progress/DataLoader.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/Animation.h"
#include "platform/anim/MoveClip.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/render/TextRenderer.h"
#include "platform/store/Settings.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputBlocker.h"
#include "progress/CameraMovement.h"
#include "progress/Map.h"
#include "progress/MapPosTable.h"
#include "progress/PlayerUtils.h"
#include "progress/Worlds.h"

namespace {

// Both ends are inclusive. The runs of a table must follow each other without gaps, because a
// level in no run gets background 2.
struct Run { int first, last, background; };

// Backgrounds of one block of 500 levels, counted within the block.
constexpr Run kBlock[] = {{1, 24, 0},     {25, 46, 3},    {47, 48, 1},    {49, 85, 2},
                          {86, 101, 0},   {102, 121, 1},  {122, 140, 2},  {141, 181, 3},
                          {182, 223, 2},  {224, 241, 1},  {242, 279, 0},  {280, 500, 2}};
// Levels 1742 … 2000, after the fourth block's repeat of levels 1 … 241.
constexpr Run kTail[] = {{1742, 1776, 0}, {1777, 1798, 3}, {1799, 1800, 1}, {1801, 1837, 2},
                         {1838, 1853, 0}, {1854, 1873, 1}, {1874, 1892, 2}, {1893, 1933, 3},
                         {1934, 1975, 2}, {1976, 1993, 1}, {1994, 2000, 0}};

int BlockBackground(int inBlock) {
  for (const Run& r : kBlock)
    if (inBlock >= r.first && inBlock <= r.last) return r.background;
  return 2;
}

int BuiltInBackground(int level) {
  // Levels repeat in blocks of 500: 501 counts as 1 (background 0) and 1741 as 241 (background 1).
  // From 1742 on the tail table decides.
  if (level <= 1741) return BlockBackground((level - 1) % 500 + 1);
  for (const Run& r : kTail)
    if (level >= r.first && level <= r.last) return r.background;
  return 2;
}

std::string MakeBuiltInProgress() {
  std::string s;
  // The exact length: level 1 takes 12 characters ("False,0,0,0,") and each of the other 1999
  // takes 11, so 12 + 21989 = 22001. This holds as long as backgrounds have one digit.
  s.reserve(22001);
  for (int level = 1; level <= 2000; ++level) {
    s += level == 1 ? "False" : "True";
    s += ",0,0," + std::to_string(BuiltInBackground(level)) + ",";
  }
  return s;
}

}  // namespace

const std::string DataLoader::datadefaut = MakeBuiltInProgress();

void DataLoader::Awake() {
  Data = this;
  // Full size from the start, so that an index from 0 to 4999 is valid even before the position
  // table is read.
  mappos.assign(5000, Vector2{});
}

void DataLoader::Start() {
  Time::timeScale = 1.f;
  listmap.assign(5000, Ref<GameObject>());
  // LoadLevelList makes the same check because it is static and can run without a live map;
  // whichever comes first sets the mark, and the other then skips this.
  if (Settings::GetInt(KEY_FRISTTIME, 0) == 0) {
    // A stored progress without the first-run mark (a restored or hand-made store) is the
    // player's: the built-in progress goes only where there is none.
    if (Settings::HasKey(KEY_DATA)) Log::Warn("progress: stored progress kept although the first-run mark is missing");
    else Settings::SetString(KEY_DATA, datadefaut);
    Settings::SetInt(KEY_FRISTTIME, 1);
  }
  StartCoroutine(MapButtonDrawer());
}

void DataLoader::OnDestroy() {
  if (Data == this) Data = nullptr;
}

void DataLoader::LoadLevelList() {
  if (Settings::GetInt(KEY_FRISTTIME, 0) == 0) {
    // A stored progress without the first-run mark (a restored or hand-made store) is the
    // player's: the built-in progress goes only where there is none.
    if (Settings::HasKey(KEY_DATA)) Log::Warn("progress: stored progress kept although the first-run mark is missing");
    else Settings::SetString(KEY_DATA, datadefaut);
    Settings::SetInt(KEY_FRISTTIME, 1);
  }
  // Never fails: a text that does not read whole is kept aside and mended record by record.
  PlayerList list = PlayerUtils().Load();
  MyData = std::move(list);
}

void DataLoader::MapPosD() { mappos = MapPosTable::Load(); }

int DataLoader::getMinLevelOfWorld() {
  int w = CameraMovement::mcamera ? CameraMovement::mcamera->World() : 0;
  return Worlds::FirstLevel(w > 0 ? w : 1);
}

int DataLoader::getMaxLevelOfWorld() {
  int w = CameraMovement::mcamera ? CameraMovement::mcamera->World() : 0;
  return Worlds::LastLevel(w > 0 ? w : 1);
}

bool DataLoader::isCurrentLevelInNextWorld(const std::string& strName) {
  int w = Worlds::OfScene(strName);
  // Outside the worlds the range shrinks to 0, so the answer is true only while the current level
  // is 0, its value before any load.
  if (w == 0) return m_iCurrentLevel >= 0 && m_iCurrentLevel <= 0;
  return m_iCurrentLevel >= Worlds::FirstLevel(w) && m_iCurrentLevel <= Worlds::LastLevel(w);
}

// Also returns nullptr for a valid level of another world, whose slot is never filled.
GameObject* DataLoader::ButtonOf(int level) const {
  if (level < 1 || level > static_cast<int>(listmap.size())) return nullptr;
  return listmap[level - 1].get();
}

void DataLoader::BlockInput(bool on) {
  if (fade) fade->blocking = on;
}

void DataLoader::PlayMarkerAnimation() {
  CameraMovement* cam = CameraMovement::mcamera;
  if (!cam || !cam->StarPoint || cam->StarPoint->transform.childCount() == 0) return;
  if (auto* anim = cam->StarPoint->transform.GetChild(0)->gameObject->GetComponent<Animation>()) anim->Play("StarPoint");
}

// These are the keys CameraMovement reads on the next map start: y sets both the scroll height and
// the marker, x the marker only.
void DataLoader::StoreLastPos(Vector2 p) {
  Settings::SetFloat("LASTPOS", p.y);
  Settings::SetFloat("LASTPOSX", p.x);
}

void DataLoader::OpenPopup(int level) {
  if (level < 1 || level > static_cast<int>(MyData.size())) return;
  if (CameraMovement::mcamera) CameraMovement::mcamera->PopUpShow(MyData[level - 1]);
}

Routine DataLoader::MapButtonDrawer() {
  enableclick = false;
  buildStep = 1;
  MapPosD();
  if (processbar) processbar->fillAmount = 0.3f;
  co_await WaitForSeconds(0.3f);

  buildStep = 2;
  Log::Info("1");
  LoadLevelList();
  if (processbar) processbar->fillAmount = 0.5f;
  Log::Info("2");
  co_await WaitForSeconds(0.3f);

  const int w = Worlds::OfScene(SceneManager::GetActiveSceneName());
  if (w > 0) {
    buildStep = 3;
    const int b = 500 * (w - 1);
    for (int i = 0; i < 100; ++i) {
      buildStep = 4;
      if (processbar) processbar->fillAmount += 0.005f;
      for (int k = 0; k < 5; ++k) {
        // Each frame makes five buttons 100 levels apart: in world 2 the first frame makes levels
        // 501, 601, 701, 801 and 901. After 100 frames all 500 exist. World 10 reaches index 4999,
        // so the position table must hold 5000 entries.
        const int index = b + i + 100 * k;
        insmap(Vector3(mappos[index].x, mappos[index].y, 0.f), index);
      }
      co_await NextFrame();
    }
  }

  Log::Info("3");
  buildStep = 5;
  if (processbar)
    if (Transform* bar = processbar->transform->parent())
      if (Transform* panel = bar->parent()) panel->gameObject->SetActive(false);
  enableclick = true;

  CameraMovement* cam = CameraMovement::mcamera;
  // Read only now, because the load above sets the current level.
  const int c = m_iCurrentLevel;
  const int max = getMaxLevelOfWorld();
  // Clamped so that a current level of 0 gives level 1's position instead of an index of -1.
  auto posOf = [&](int level) { return mappos[std::clamp(level, 1, 5000) - 1]; };
  auto switchObj = [&]() -> GameObject* { return cam && cam->objSwitchWorld ? cam->objSwitchWorld.get() : nullptr; };

  // The very first opening overrides the way of entry: the marker goes to level 1 and its popup
  // opens after the move. The setting is changed before the wait, so it happens once.
  if (Settings::GetString("FIRST_TIME_OPEN_GAME", "YES") == "YES" && SceneManager::GetActiveSceneName() == "MapScene") {
    Settings::SetString("FIRST_TIME_OPEN_GAME", "NO");
    Vector2 p = posOf(1);
    StarPointMove_FirstEnd(Vector3(p.x, p.y, 0.f));
    co_await WaitForSeconds(1.5f);
    OpenPopup(1);
    StoreLastPos(p);
    PlayMarkerAnimation();
    co_return;
  }

  switch (CameraMovement::pStatusMoveFrom) {
    case MOVE_FROM_HOME: {
      PlayMarkerAnimation();
      // The current level lies beyond this world, so no popup opens and the map is left free to
      // scroll and tap.
      if (c > max) {
        BlockInput(false);
        enableclick = true;
        co_return;
      }
      int k = Settings::GetInt("LASTLEVEL", c);
      if (k < 1 || k > 5000) {
        Log::Warn("map: stored LASTLEVEL " + std::to_string(k) + " is no level; opening level " + std::to_string(c));
        k = c;
      }
      co_await NextFrame();
      OpenPopup(k);
      break;
    }
    case MOVE_FROME_PLAY_NEXT: {
      // Every level here is passed, so the marker goes to the switch button. Without such a button
      // the other branch runs, and StarPointMove takes the position from the table, as this world
      // has no button for that level.
      if (c > max && switchObj()) {
        Vector3 to = switchObj()->transform.localPosition;
        StarPointMove_FirstEnd(to);
        StoreLastPos(to.xy());
        co_await WaitForSeconds(1.5f);
        PlayMarkerAnimation();
        BlockInput(false);
        // MoveMarker switched taps off and no popup will open whose closing would switch them on
        // again, so it has to be done here.
        enableclick = true;
      } else {
        StarPointMove(c);
        StoreLastPos(posOf(c));
        co_await WaitForSeconds(1.5f);
        OpenPopup(c);
        PlayMarkerAnimation();
      }
      break;
    }
    // The marker is not moved in this case; the position is only stored, for the next SetPoint. If
    // the current level is past this world too, its first level is offered instead.
    case MOVE_FROME_MAP_SWITCH_NEXT: {
      const int first = getMinLevelOfWorld();
      if (c > max) {
        StoreLastPos(posOf(first));
        PlayMarkerAnimation();
        co_await WaitForSeconds(1.f);
        OpenPopup(first);
        BlockInput(true);
      } else {
        StoreLastPos(posOf(c));
        PlayMarkerAnimation();
        co_await WaitForSeconds(1.f);
        OpenPopup(c);
      }
      break;
    }
    // Coming back from a later world, the marker is sent to the switch button and no popup opens,
    // so taps are released by hand at the end.
    case MOVE_FROME_MAP_SWITCH_PER: {
      if (GameObject* sw = switchObj()) {
        Vector3 to = sw->transform.localPosition;
        StarPointMove_FirstEnd(to);
        StoreLastPos(to.xy());
      }
      co_await WaitForSeconds(1.5f);
      PlayMarkerAnimation();
      BlockInput(false);
      enableclick = true;
      break;
    }
  }
}

void DataLoader::insmap(Vector3 pos, int index) {
  if (!map || !mapParent || index < 0 || index >= 5000) return;
  GameObject* tmp = Instantiate(map, &mapParent->transform);
  tmp->transform.localPosition = Vector3(pos.x, pos.y, 0.f);
  listmap[index] = tmp;
  const std::string number = std::to_string(index + 1);
  tmp->name = number;
  if (tmp->transform.childCount() > 1)
    if (auto* t = tmp->transform.GetChild(1)->gameObject->GetComponent<TextRenderer>()) t->text = number;
  if (auto* m = tmp->GetComponent<Map>()) {
    // The record is assigned before SetMapInfo runs. A list shorter than the index leaves the
    // button without one.
    if (index < static_cast<int>(MyData.size())) m->map = MyData[index];
    m->SetMapInfo();
  }
  // The path piece from the button before this one, unless this is the world's first.
  if (pathPiece && pathParent && index % 500 != 0) {
    // Uses the table rather than the neighbouring button, which may not exist yet: index 100 is
    // made in the first frame, index 99 in the last.
    Vector2 a = mappos[index - 1], d = Vector2{pos.x, pos.y} - a;
    float len = std::sqrt(d.x * d.x + d.y * d.y);
    GameObject* piece = Instantiate(pathPiece, &pathParent->transform);
    // The piece is centred between the two points, turned along the line and scaled to its length.
    // From (0, 0) to (3, 4) it sits at (1.5, 2), turned about 53 degrees with x scale 5; it spans
    // the gap exactly if its art is one unit long.
    piece->transform.localPosition = Vector3(a.x + d.x * 0.5f, a.y + d.y * 0.5f, 0.f);
    piece->transform.localRotationZ = std::atan2(d.y, d.x) * 180.f / 3.14159265f;
    piece->transform.localScale = {len, 1.f, 1.f};
  }
}

// Taps go off even when there is no marker to move, so every caller has to end with a popup or
// with enableclick set again.
void DataLoader::MoveMarker(Vector3 to) {
  enableclick = false;
  CameraMovement* cam = CameraMovement::mcamera;
  if (!cam || !cam->StarPoint) return;
  GameObject* marker = cam->StarPoint.get();
  if (marker) PlayMoveClip(marker, marker->transform.localPosition, Vector3(to.x, to.y, 0.f), STARMOVE_TIME, true, to.z - 0.3f);
  // A move started during another one cancels the earlier wait, or the marker's animation would
  // start before the new move ends.
  if (markerAnim_) StopCoroutine(markerAnim_);
  markerAnim_ = StartCoroutine(stopanimation());
}

void DataLoader::StarPointMove(int iLevelMovePoint) {
  // Prefers the real button's place; the table serves levels that have no button in this scene.
  GameObject* b = ButtonOf(iLevelMovePoint);
  Vector3 to = b ? b->transform.localPosition
                 : Vector3(mappos[std::clamp(iLevelMovePoint, 1, 5000) - 1].x, mappos[std::clamp(iLevelMovePoint, 1, 5000) - 1].y, 0.f);
  MoveMarker(to);
}

void DataLoader::StarPointMove_FirstEnd(Vector3 v3End) { MoveMarker(v3End); }

Routine DataLoader::stopanimation() {
  CameraMovement* cam = CameraMovement::mcamera;
  if (cam && cam->StarPoint && cam->StarPoint->transform.childCount() > 0)
    cam->StarPoint->transform.GetChild(0)->localPosition = Vector3(0.f, 0.619f, 0.f);
  // As long as STARMOVE_TIME, so the animation starts on arrival. The waits in MapButtonDrawer
  // repeat the same 1.5 s and have to change along with it.
  co_await WaitForSeconds(1.5f);
  PlayMarkerAnimation();
}

void DataLoader::ReloadMapInfor() {
  (void)PlayerUtils().Load();
  const int w = Worlds::OfScene(SceneManager::GetActiveSceneName());
  const int b = w > 0 ? 500 * (w - 1) : 0;
  Log::Info(std::string(59, ':') + " Play Reload Map Infor num = " + std::to_string(b));
  // Replaces the whole list, so each existing button must then be given its new record and
  // redrawn. The loop relies on the list holding a record for each of this world's 500 levels.
  LoadLevelList();
  for (int i = 0; i < 500; ++i) {
    // Before Start the button list is empty, and slots may be unfilled while the map is being
    // built; both are skipped.
    GameObject* obj = listmap.size() > static_cast<size_t>(b + i) ? listmap[b + i].get() : nullptr;
    if (!obj) continue;
    if (auto* m = obj->GetComponent<Map>()) {
      m->map = MyData[b + i];
      m->SetMapInfo();
    }
  }
}

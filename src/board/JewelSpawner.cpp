/*
 * Holds the two slot tables, JewelGrib for the objects and JewelGribScript for their JewelObj, and
 * creates, clears and queries the jewels in them. JewelMapCreate makes the first fill and retries
 * until a move exists or the limit is passed; Respawn reshuffles during play as a coroutine. Both
 * use RJewelInstantiate, whose jewels stay hidden until EnableAllJewel plays their clip, so
 * rejected layouts are not shown. An entry must be set or cleared in both tables together, because
 * some code tests one and acts on the other.
 */
#include "board/JewelSpawner.h"

#include "board/CellObj.h"
#include "board/EffectSpawner.h"
#include "board/GameController.h"
#include "board/Supporter.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/render/HitArea.h"
#include "platform/render/SpriteRenderer.h"
#include "play/Timer.h"
#include "play/TimerUpdate.h"
#include "progress/PLayerInfo.h"

void JewelSpawner::Awake() { spawn = this; }

void JewelSpawner::OnDestroy() {
  if (spawn == this) spawn = nullptr;
}

JewelObj* JewelSpawner::SlotJewel(int x, int y) {
  if (!spawn || !OnGrib(x, y)) return nullptr;
  return spawn->JewelGribScript[x][y].get();
}

// The result is used as an exclusive upper bound: colours 0 to 5 in level mode, 0 to 6 otherwise.
int JewelSpawner::ColourCount() { return PLayerInfo::MODE == PLayerInfo::MODE_LEVEL ? 6 : 7; }

// The fills start at this row, so slots below the highest lock stay empty: a lock at (2, 5) leaves
// rows 0 to 4 of column 2 without jewels. A result of 0 means either no lock or a lock in the
// bottom row; HasLock tells the two apart.
int JewelSpawner::HighestLockRow(int x) {
  GribManager* gm = GribManager::cell;
  if (!gm) return 0;
  for (int y = 8; y >= 0; --y)
    if (CellObj* c = gm->GribCellObj[x][y].get(); c && c->cell.CellEffect == Cell::EFFECT_LOCK) return y;
  return 0;
}

bool JewelSpawner::HasLock(int x) {
  GribManager* gm = GribManager::cell;
  if (!gm) return false;
  for (int y = 0; y < kGribRows; ++y)
    if (CellObj* c = gm->GribCellObj[x][y].get(); c && c->cell.CellEffect == Cell::EFFECT_LOCK) return true;
  return false;
}

void JewelSpawner::Store(int x, int y, GameObject* obj, JewelObj* script) {
  JewelGrib[x][y] = obj;
  JewelGribScript[x][y] = script;
}

// ---- Fills -----------------------------------------------------------------------------

void JewelSpawner::JewelMapCreate(MapTable Map) {
  // This drops the entries, not the objects. A retry has to call RemakeGrib first, since it finds
  // the objects to destroy through these tables.
  JewelGrib = {};
  JewelGribScript = {};
  for (int x = 0; x < kGribColumns; ++x)
    for (int y = HighestLockRow(x); y < kGribRows; ++y)
      if (Map[x][y] >= 1) RJewelInstantiate(x, y);
  // Here a true result from isNoMoreMove() means that a move exists, whatever the name suggests;
  // Respawn reads it the same way.
  while (Supporter::sp && !Supporter::sp->isNoMoreMove()) {
    GribManager::iCountReCreate += 1;
    // Retries are nested calls sharing one static counter. When the innermost call gives up at 31,
    // each outer call still finds no move, counts once more and stops too, so the final count can
    // be well above 31.
    if (GribManager::iCountReCreate > 30) break;
    RemakeGrib();
    JewelMapCreate(Map);
  }
}

GameObject* JewelSpawner::RJewelInstantiate(int x, int y) {
  ObjTmp = Instantiate(JewelObject, JewelParent ? &JewelParent->transform : nullptr);
  JewelScript = ObjTmp->GetComponent<JewelObj>();
  ObjTmp->transform.localPosition = Vector3(static_cast<float>(x), static_cast<float>(y), 0.f);
  // Hidden until its "Enable" clip plays.
  if (GameObject* body = FirstChild(ObjTmp)) body->transform.localScale = Vector3(0.f, 0.f, 1.f);
  Store(x, y, ObjTmp, JewelScript);
  int c = randomjewel(x, y);
  if (JewelScript) {
    if (JewelScript->render) JewelScript->render->sprite = SpriteOr(JewelSprite, c);
    JewelScript->jewel.JewelPosition = Vector2(static_cast<float>(x), static_cast<float>(y));
    JewelScript->jewel.JewelType = c;
  }
  return ObjTmp;
}

int JewelSpawner::randomjewel(int x, int y) {
  auto typeAt = [this](int px, int py) -> int {
    JewelObj* j = JewelGribScript[px][py].get();
    // An empty slot gives -1, which equals no drawn colour.
    return j ? j->jewel.JewelType : -1;
  };
  // The fills go left to right and bottom to top, so looking two slots left and two down is enough
  // to avoid a ready-made line. At most two colours are ruled out: with two 3s to the left and two
  // 5s below, 3 and 5 are drawn again. Colour 0 after 101 failed draws just keeps the loop finite.
  for (int i = 0; i < 101; ++i) {
    int c = Random::Range(0, ColourCount());
    if (x >= 2 && typeAt(x - 1, y) == c && typeAt(x - 2, y) == c) continue;
    if (y >= 2 && typeAt(x, y - 1) == c && typeAt(x, y - 2) == c) continue;
    return c;
  }
  return 0;
}

GameObject* JewelSpawner::JewelInstantiate(int x, int y) {
  ObjTmp = Instantiate(JewelObject, JewelParent ? &JewelParent->transform : nullptr);
  JewelScript = ObjTmp->GetComponent<JewelObj>();
  Vector3& p = ObjTmp->transform.localPosition;
  // Unlike RJewelInstantiate, this adds the slot to the template's own position instead of
  // replacing it, and leaves the body visible.
  p = Vector3(p.x + static_cast<float>(x), p.y + static_cast<float>(y), 0.f);
  Store(x, y, ObjTmp, JewelScript);
  // Drawn without a look at the neighbours, so a new jewel may complete a line.
  int c = Random::Range(0, ColourCount());
  if (JewelScript) {
    if (JewelScript->render) JewelScript->render->sprite = SpriteOr(JewelSprite, c);
    JewelScript->jewel.JewelPosition = Vector2(static_cast<float>(x), static_cast<float>(y));
    JewelScript->jewel.JewelType = c;
  }
  return ObjTmp;
}

void JewelSpawner::RemakeGrib() {
  JewelObj* star = GameController::action ? GameController::action->JewelStar.get() : nullptr;
  for (int x = 0; x < kGribColumns; ++x)
    for (int y = 0; y < kGribRows; ++y) {
      GameObject* obj = JewelGrib[x][y].get();
      if (!obj) continue;
      JewelObj* j = JewelGribScript[x][y].get();
      // The star and power jewels survive a reshuffle in their slots; Respawn then fills just the
      // slots that are empty.
      if (j && (j == star || j->jewel.JewelPower != 0)) continue;
      ::Destroy(obj);
      JewelGrib[x][y].reset();
      JewelGribScript[x][y].reset();
    }
}

Routine JewelSpawner::Respawn() {
  // A second call during a running reshuffle ends here, so two loops cannot clear each other's
  // jewels.
  if (m_bIsRespawning) co_return;
  m_bIsRespawning = true;
  for (;;) {
    RemakeGrib();
    if (GribManager* gm = GribManager::cell)
      for (int x = 0; x < kGribColumns; ++x)
        for (int y = HighestLockRow(x); y < kGribRows; ++y)
          if (gm->Map[x][y] >= 1 && !JewelGribScript[x][y]) RJewelInstantiate(x, y);
    co_await WaitForSeconds(0.1f);
    if (Supporter::sp && Supporter::sp->isNoMoreMove()) break;
    Log::Info("reshuffle: still no move, again");
  }
  EnableAllJewel();
  co_await WaitForSeconds(0.4f);
  if (TimerUpdate::Instance) TimerUpdate::Instance->bIsAllowUpdateTick = true;
  if (Timer::timer) {
    if (Timer::timer->NoSelect) Timer::timer->NoSelect->SetActive(false);
    if (Timer::timer->Nomove) Timer::timer->Nomove->SetActive(false);
  }
  // Iterates over a copy because a match started by RuleChecker may lead to calls that rebuild
  // listSpecialJewel. The check is needed because randomjewel looks left and down, so new jewels
  // can line up with a kept one on their right or above.
  JewelList kept = listSpecialJewel;
  for (auto& j : kept)
    if (j) j->RuleChecker();
  m_bIsRespawning = false;
}

void JewelSpawner::EnableAllJewel() {
  listSpecialJewel.clear();
  JewelObj* star = GameController::action ? GameController::action->JewelStar.get() : nullptr;
  for (int x = 0; x < kGribColumns; ++x)
    for (int y = 0; y < kGribRows; ++y) {
      JewelObj* j = JewelGribScript[x][y].get();
      if (!j || j == star || j->jewel.JewelType == Jewel::TYPE_STAR) continue;
      // Power jewels were kept by RemakeGrib and not hidden, so they need no clip; they are
      // collected for the match check in Respawn.
      if (j->jewel.JewelPower == 0)
        j->JewelEnable();
      else
        listSpecialJewel.emplace_back(j);
    }
}

JewelList JewelSpawner::GetListSpecialJewels() {
  JewelList out;
  for (int x = 0; x < kGribColumns; ++x)
    for (int y = 0; y < kGribRows; ++y) {
      JewelObj* j = JewelGribScript[x][y].get();
      if (!j || j->jewel.JewelType == Jewel::TYPE_STAR) continue;
      // Reads the board as it is now, whereas listSpecialJewel holds what EnableAllJewel last
      // found. Jewels with power 4 are left out.
      if (j->jewel.JewelPower > 0 && j->jewel.JewelPower != 4) out.emplace_back(j);
    }
  return out;
}

// ---- Power jewels and the star ---------------------------------------------------------

GameObject* JewelSpawner::SpawnJewelPower(int type, int power, Vector3 pos) {
  // The cast cuts off the fraction, so a position of 2.9 falls in slot 2.
  const int x = static_cast<int>(pos.x), y = static_cast<int>(pos.y);
  if (!OnGrib(x, y)) return nullptr;
  if (GameObject* old = JewelGrib[x][y].get()) ::Destroy(old);
  // Type 8 has its own template and keeps that template's picture; the other types share one
  // template and get their sprite below.
  GameObject* obj = Instantiate(type == 8 ? JewelColor : JewelObject, JewelParent ? &JewelParent->transform : nullptr);
  JewelScript = obj->GetComponent<JewelObj>();
  ObjTmp = obj;
  if (JewelScript && JewelScript->render) JewelScript->render->SetEnabled(true);
  obj->transform.localPosition = Vector3(static_cast<float>(x), static_cast<float>(y), pos.z);
  Store(x, y, obj, JewelScript);
  if (JewelScript) {
    if (type != 8 && JewelScript->render) JewelScript->render->sprite = SpriteOr(JewelSprite, type);
    JewelScript->jewel.JewelPosition = Vector2(static_cast<float>(x), static_cast<float>(y));
    JewelScript->jewel.JewelType = type;
    JewelScript->jewel.JewelPower = power;
  }
  // The new jewel takes no touches until its hit area is switched on again.
  if (HitArea* h = obj->GetComponent<HitArea>()) h->SetEnabled(false);
  if (power == 1 && EffectSpawner::effect) EffectSpawner::effect->Enchant(FirstChild(obj));
  return obj;
}

void JewelSpawner::SpawnStar(Vector2 pos) {
  const int x = static_cast<int>(pos.x), y = static_cast<int>(pos.y);
  if (!OnGrib(x, y)) return;
  if (JewelGribScript[x][y])
    if (GameObject* old = JewelGrib[x][y].get()) ::Destroy(old);
  GameObject* obj = Instantiate(Star, JewelParent ? &JewelParent->transform : nullptr);
  obj->name = "JewelStar";
  obj->transform.localPosition = Vector3(pos.x, pos.y, 0.f);
  // Hidden until the arrival effect reaches it.
  if (GameObject* body = FirstChild(obj)) body->SetActive(false);
  JewelScript = obj->GetComponent<JewelObj>();
  ObjTmp = obj;
  // JewelType is not set here, so the Star template has to bring TYPE_STAR for RuleChecker to run
  // the win check.
  if (JewelScript) JewelScript->jewel.JewelPosition = pos;
  Store(x, y, obj, JewelScript);
  // RemakeGrib and EnableAllJewel recognise the star by this reference and pass over it.
  if (GameController::action) GameController::action->JewelStar = JewelScript;
  if (StarEffect) StarEffect->SetActive(true);
  StartCoroutine(IECallCheckWin());
}

Routine JewelSpawner::IECallCheckWin() {
  co_await WaitForSeconds(2.0f);
  // Covers a star that already stands where it wins and so may not move again to trigger the check
  // itself.
  if (GameController::action) GameController::action->WinChecker();
}

bool JewelSpawner::CheckJewelBelongList(JewelObj* j) {
  if (!j) return false;
  for (int x = 0; x < kGribColumns; ++x)
    for (int y = 0; y < kGribRows; ++y)
      if (JewelGribScript[x][y] == j) return true;
  // This query has a side effect: a jewel found in no slot is destroyed. Its old slot may hold
  // another jewel by now, which RemoveFromList leaves in place.
  j->Destroy();
  return false;
}

bool JewelSpawner::CheckIsJewelsMoving() {
  for (int x = 0; x < kGribColumns; ++x)
    for (int y = 0; y < kGribRows; ++y)
      if (JewelObj* j = JewelGribScript[x][y].get(); j && j->isMove) return true;
  return false;
}

/*
 * Runs one drop and refill when the DELAY countdown ends. Jewels above gaps are sent down first,
 * the slots still empty are filled at the end of the frame, and then a pending bonus power or star
 * is handled. GameController's flags say what is pending, and its GameState whether gaps are
 * filled at all. Spawn() finishes by arming the no-more-move countdown.
 */
#include "board/SpawnController.h"

#include "board/CellObj.h"
#include "board/EffectSpawner.h"
#include "board/GameController.h"
#include "board/GribManager.h"
#include "board/JewelSpawner.h"
#include "board/NoMoreMoveController.h"
#include "board/Ulti.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/render/SpriteRenderer.h"
#include "progress/PLayerInfo.h"

void SpawnController::Update() {
  DELAY -= Time::deltaTime;
  if (DELAY <= 0.f) {
    StartCoroutine(DropAndSpawn());
    SetEnabled(false);
  }
}

Routine SpawnController::DropAndSpawn() {
  Drop();
  co_await WaitForEndOfFrame();
  Spawn();
  BonusPower();
  ShowStar();
}

void SpawnController::Drop() {
  JewelSpawner* sp = JewelSpawner::spawn;
  GribManager* gm = GribManager::cell;
  if (!sp || !gm) return;
  // Bottom row first, so every slot below a jewel has settled when it moves.
  for (int y = 0; y < kGribRows; ++y)
    for (int x = 0; x < kGribColumns; ++x) {
      JewelObj* j = sp->JewelGribScript[x][y].get();
      if (!j) continue;
      CellObj* c = gm->GribCellObj[x][y].get();
      // A jewel held by a lock does not fall.
      if (c && c->cell.CellEffect == Cell::EFFECT_LOCK) continue;
      j->getNewPosition();
    }
}

void SpawnController::Spawn() {
  JewelSpawner* sp = JewelSpawner::spawn;
  GribManager* gm = GribManager::cell;
  GameController* gc = GameController::action;
  if (!sp || !gm || !gc) return;
  // Counts the new jewels per column; with seven entries, kGribColumns must not exceed 7.
  int counter[7] = {0, 0, 0, 0, 0, 0, 0};
  for (int x = 0; x < kGribColumns; ++x) {
    // Nothing enters at or below a lock: those cells wait for the lock to go.
    int a = JewelSpawner::HasLock(x) ? JewelSpawner::HighestLockRow(x) + 1 : 0;
    // With the highest lock in row 3, filling starts at row 4. Without a lock it starts at 0,
    // which HighestLockRow() alone could not tell from a lock in row 0.
    for (int y = a; y < kGribRows; ++y) {
      if (gc->GameState != GameController::PLAYING || !gm->GribCellObj[x][y] || sp->JewelGribScript[x][y]) continue;
      GameObject* obj = sp->JewelInstantiate(x, y);
      JewelObj* j = obj->GetComponent<JewelObj>();
      if (PLayerInfo::MODE == PLayerInfo::MODE_LEVEL && Random::value() > 0.99f && j) {
        j->jewel.JewelPower = GameController::TIME;
        if (EffectSpawner::effect) EffectSpawner::effect->Clock(obj);
      }
      // The new jewels of a column start at heights 10, 11, 12 and so on, so they fall as a stack
      // instead of overlapping.
      obj->transform.localPosition = Vector3(obj->transform.localPosition.x, 10.f + static_cast<float>(counter[x]), 0.f);
      counter[x] += 1;
      if (j) {
        j->StartCoroutine(Ulti::IEDrop(Ref<GameObject>(obj), Vector2(static_cast<float>(x), static_cast<float>(y)),
                                       GameController::DROP_SPEED));
        if (j->render) j->render->SetEnabled(true);
      }
    }
  }
  StartCoroutine(IEEnableCheckNoMoreMove());
}

Routine SpawnController::IEEnableCheckNoMoreMove() {
  co_await WaitForSeconds(0.2f);
  if (scriptNoMoreMoveC) {
    // Together with the 0.2 s wait, the check comes about 0.9 s after the refill.
    scriptNoMoreMoveC->DELAY = 0.7f;
    scriptNoMoreMoveC->SetEnabled(true);
  }
}

void SpawnController::BonusPower() {
  GameController* gc = GameController::action;
  if (gc && gc->isAddPower) {
    gc->AddBonusPower();
    gc->isAddPower = false;
  }
}

void SpawnController::ShowStar() {
  GameController* gc = GameController::action;
  if (gc && gc->isShowStar) {
    // Cleared so that one request places one star.
    gc->isShowStar = false;
    gc->ShowStar();
    gc->isStar = true;
  }
}

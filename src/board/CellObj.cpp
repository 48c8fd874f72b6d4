/*
 * Keeps a cell's record and its pictures in step as layers are peeled and effects removed. Peeling
 * lowers CellType first and then plays a clip, whose event puts up the matching sprite through
 * SetSpriteEvent. Removing an effect ends by making the jewel in that slot check itself.
 */
#include "board/CellObj.h"

#include "board/EffectSpawner.h"
#include "board/GameController.h"
#include "board/GribManager.h"
#include "board/JewelSpawner.h"
#include "platform/anim/Animation.h"
#include "platform/render/SpriteRenderer.h"
#include "shell/SoundController.h"

namespace {
const std::string& SpriteAt(int index) {
  static const std::vector<std::string> none;
  return SpriteOr(GribManager::cell ? GribManager::cell->CellSprite : none, index);
}
}  // namespace

void CellObj::SetSprite(int index) {
  if (auto* r = GetComponent<SpriteRenderer>()) r->sprite = SpriteAt(index);
  setChilEffectSprite(cell.CellEffect);
}

// Type n shows sprite n - 1: a cell peeled from 3 to 2 shows CellSprite[1].
void CellObj::SetSpriteEvent() { SetSprite(cell.CellType - 1); }

void CellObj::setChilEffectSprite(int effect) {
  GameObject* child = FirstChild(gameObject);
  if (!child) return;
  if (effect >= 1) {
    if (auto* r = child->GetComponent<SpriteRenderer>()) r->sprite = SpriteAt(effect);
  } else {
    child->SetActive(false);
  }
}

void CellObj::runAnim() {
  if (auto* anim = GetComponent<Animation>()) {
    anim->SetEnabled(true);
    anim->Play("CellChangeSprite");
  }
}

void CellObj::CelltypeProcess() {
  if (cell.CellType < 2) return;
  cell.CellType -= 1;
  runAnim();
  // Only the step to 1 counts: a cell of type 3 needs two peels before CellNotEmpty drops by one.
  if (cell.CellType == 1 && GameController::action) {
    GameController* gc = GameController::action;
    gc->CellNotEmpty -= 1;
    if (gc->CellNotEmpty == 0) gc->isShowStar = true;
  }
}

void CellObj::RemoveEffect() {
  if (cell.CellEffect < 1) return;
  if (GameObject* child = FirstChild(gameObject)) child->SetActive(false);
  if (cell.CellEffect == Cell::EFFECT_LOCK) {
    if (EffectSpawner::effect) EffectSpawner::effect->LockCrash(cell.CellPosition);
    if (SoundController::Sound) SoundController::Sound->LockCrash();
  } else if (cell.CellEffect == Cell::EFFECT_ICE) {
    if (EffectSpawner::effect) EffectSpawner::effect->IceCrash(cell.CellPosition);
    if (SoundController::Sound) SoundController::Sound->IceCrash();
  }
  // Cleared before RuleChecker runs, so a check that reads the effect finds the cell free.
  cell.CellEffect = Cell::EFFECT_NONE;
  if (JewelSpawner* sp = JewelSpawner::spawn) {
    int x = static_cast<int>(cell.CellPosition.x), y = static_cast<int>(cell.CellPosition.y);
    if (OnGrib(x, y))
      if (JewelObj* j = sp->JewelGribScript[x][y].get()) j->RuleChecker();
  }
}

/*
 * Counts DELAY down and, at zero, looks whether the board has settled and still offers a swap.
 * Moving jewels restart the countdown; a board with no swap, while the game is in play, leads to
 * ReSpawnGrib() in level mode and to Timer::Lost() otherwise. ReSpawnGrib() clears the plain
 * jewels and then hands over to JewelSpawner::Respawn().
 */
#include "board/NoMoreMoveController.h"

#include "board/GameController.h"
#include "board/JewelSpawner.h"
#include "board/Supporter.h"
#include "platform/engine/Time.h"
#include "play/Timer.h"
#include "play/TimerUpdate.h"
#include "progress/PLayerInfo.h"

void NoMoreMoveController::Update() {
  DELAY -= Time::deltaTime;
  if (DELAY <= 0.f) {
    StartCoroutine(checkNomoremove());
    // checkNomoremove() has set DELAY back to 0.7 if jewels were moving; only otherwise does the
    // countdown stop here.
    if (DELAY <= 0.f) SetEnabled(false);
  }
}

Routine NoMoreMoveController::checkNomoremove() {
  JewelSpawner* sp = JewelSpawner::spawn;
  if (sp && sp->CheckIsJewelsMoving()) {
    DELAY = 0.7f;
    SetEnabled(true);
  } else if (Supporter::sp && Supporter::sp->isNoMoreMove()) {
    // A move is left: nothing to do.
  } else if (GameController::action && GameController::action->GameState == GameController::PLAYING) {
    // Only a level still in play reshuffles or ends here.
    if (Timer::timer && Timer::timer->NoSelect) Timer::timer->NoSelect->SetActive(true);
    if (PLayerInfo::MODE == PLayerInfo::MODE_LEVEL)
      StartCoroutine(ReSpawnGrib());
    else if (Timer::timer)
      Timer::timer->Lost();
  }
  co_await NextFrame();
}

Routine NoMoreMoveController::ReSpawnGrib() {
  if (Timer::timer && Timer::timer->Nomove) Timer::timer->Nomove->SetActive(true);
  if (TimerUpdate::Instance) TimerUpdate::Instance->bIsAllowUpdateTick = false;
  co_await WaitForSeconds(1.5f);
  if (JewelSpawner* sp = JewelSpawner::spawn)
    for (int x = 0; x < kGribColumns; ++x)
      for (int y = 0; y < kGribRows; ++y) {
        JewelObj* j = sp->JewelGribScript[x][y].get();
        if (j && j->jewel.JewelType != Jewel::TYPE_STAR && j->jewel.JewelPower == 0) j->JewelDisable();
      }
  co_await WaitForSeconds(0.4f);
  // Looked up again because the spawner may have gone during the wait.
  if (JewelSpawner* sp = JewelSpawner::spawn) sp->StartCoroutine(sp->Respawn());
}

/*
 * Freezes the level while the revive offer is active; the No and Close buttons merely deactivate
 * the object, and OnDisable does the resuming.
 */
#include "play/MenuReviveManager.h"

#include "board/GameController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "play/Timer.h"

void MenuReviveManager::OnEnable() {
  if (GameController::action) GameController::action->GameState = Timer::PAUSE;
  Time::timeScale = 0.f;
}

void MenuReviveManager::OnDisable() {
  // Overwrites whatever state was set, so a caller ending the level must hide the offer first.
  if (GameController::action) GameController::action->GameState = Timer::PLAYING;
  Time::timeScale = 1.f;
}

void MenuReviveManager::OnClickBtn_Revive() {
  if (GameController::action) GameController::action->ShowRewardBasedAd();
}

void MenuReviveManager::OnClickBtn_No() { gameObject->SetActive(false); }

void MenuReviveManager::OnClickBtn_Close() { gameObject->SetActive(false); }

/*
 * Passes two button presses on to the live panels and ignores a press whose panel does not exist.
 */
#include "services/DemoControllerBtn.h"

#include "services/AdsGameController.h"
#include "services/MoreGameController.h"

void DemoControllerBtn::OnClick_BtnMoreGame() {
  if (MoreGameController::Instance) MoreGameController::Instance->OpenMoreGame();
}

void DemoControllerBtn::OnClick_BtnAdsGame() {
  if (AdsGameController::Instance) AdsGameController::Instance->OpenAdsGame();
}

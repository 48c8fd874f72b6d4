/*
 * Answers button taps, in most handlers with a click first, by changing scene, showing or hiding a
 * panel, or passing the request to a service. Opening help stops the game clock and closing it
 * starts the clock again before a timed hide, so the two handlers belong together. Where a service
 * is reached through a live instance, a null instance means nothing is opened.
 */
#include "shell/DuvUzadBtnInfoScene.h"

#include "platform/anim/Tween.h"
#include "platform/device/Device.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "progress/GameConfigSetting.h"
#include "services/AdsGameController.h"
#include "services/GameServiceManager.h"
#include "services/MoreGameController.h"
#include "shell/SoundController.h"

void DuvUzadBtnInfoScene::OnClickOpenInfo_HomeScene() {
  SoundController::PlayClick();
  SceneManager::LoadScene("InfoScene");
}

void DuvUzadBtnInfoScene::OnClickButtonBack_InfoScene() {
  SoundController::PlayClick();
  SceneManager::LoadScene("HomeScene");
}

void DuvUzadBtnInfoScene::ShowLeaderBoard_Level() {
  SoundController::PlayClick();
  GameServiceManager::callShowLeaderboard_Level();
}

void DuvUzadBtnInfoScene::OnClickButton_OpenHelp(GameObject* obj) {
  SoundController::PlayClick();
  if (obj) obj->SetActive(true);
  Time::timeScale = 0.f;
}

void DuvUzadBtnInfoScene::OnClickButton_CloseHelp(GameObject* obj) {
  // The clock must run again before HideLater() is of use: its WaitForSeconds counts game time, so
  // at a time scale of 0 the panel would stay up.
  Time::timeScale = 1.f;
  SoundController::PlayClick();
  if (Transform* p = transform->parent())
    if (auto* tw = p->gameObject->GetComponent<Tween>()) tw->PlayBackward();
  StartCoroutine(HideLater(Ref<GameObject>(obj)));
}

// Takes a Ref because the panel may be destroyed during the wait, for instance by a scene change;
// it is tested again before use.
Routine DuvUzadBtnInfoScene::HideLater(Ref<GameObject> obj) {
  co_await WaitForSeconds(0.4f);
  if (obj) obj->SetActive(false);
}

void DuvUzadBtnInfoScene::OnClickBtn_ActiveObj(GameObject* obj) {
  if (obj) obj->SetActive(true);
}

void DuvUzadBtnInfoScene::OnClickRate() {
  SoundController::PlayClick();
  // The store address is a setting of the game; the package id is escaped onto it.
  if (GameConfigSetting::instance) GameConfigSetting::instance->OpenStorePage();
}

void DuvUzadBtnInfoScene::OnClick_BtnMoreGame() {
  if (MoreGameController::Instance) MoreGameController::Instance->OpenMoreGame();
}

void DuvUzadBtnInfoScene::OnClick_BtnAdsGame() {
  if (AdsGameController::Instance) AdsGameController::Instance->OpenAdsGame();
}

// The click is played here because OnClick_BtnAdsGame() plays none itself.
void DuvUzadBtnInfoScene::OnClickBtn_Power() {
  SoundController::PlayClick();
  OnClick_BtnAdsGame();
}

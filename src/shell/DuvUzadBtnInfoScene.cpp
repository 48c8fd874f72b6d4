#include "shell/DuvUzadBtnInfoScene.h"

#include "platform/anim/Tween.h"
#include "platform/device/Device.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "progress/GameConfigSetting.h"
#include "services/GameServiceManager.h"
#include "shell/SoundController.h"

namespace {
void ClickSound() {
  if (SoundController::Sound) SoundController::Sound->Click();
}
}  // namespace

void DuvUzadBtnInfoScene::OnClickOpenInfo_HomeScene() {
  ClickSound();
  SceneManager::LoadScene("InfoScene");
}

void DuvUzadBtnInfoScene::OnClickButtonBack_InfoScene() {
  ClickSound();
  SceneManager::LoadScene("HomeScene");
}

void DuvUzadBtnInfoScene::ShowLeaderBoard_Level() {
  ClickSound();
  GameServiceManager::callShowLeaderboard_Level();
}

void DuvUzadBtnInfoScene::OnClickButton_OpenHelp(GameObject* obj) {
  ClickSound();
  if (obj) obj->SetActive(true);
  Time::timeScale = 0.f;
}

void DuvUzadBtnInfoScene::OnClickButton_CloseHelp(GameObject* obj) {
  Time::timeScale = 1.f;
  ClickSound();
  if (Transform* p = transform->parent())
    if (auto* tw = p->gameObject->GetComponent<Tween>()) tw->PlayBackward();
  StartCoroutine(HideLater(Ref<GameObject>(obj)));
}

Routine DuvUzadBtnInfoScene::HideLater(Ref<GameObject> obj) {
  co_await WaitForSeconds(0.4f);
  if (obj) obj->SetActive(false);
}

void DuvUzadBtnInfoScene::OnClickBtn_ActiveObj(GameObject* obj) {
  if (obj) obj->SetActive(true);
}

void DuvUzadBtnInfoScene::OnClickRate() {
  ClickSound();
  const std::string id = GameConfigSetting::instance ? GameConfigSetting::instance->strPackageID_AND : "com.lustrane.jewels";
  Device::OpenURL("market://details?id=" + id);
}

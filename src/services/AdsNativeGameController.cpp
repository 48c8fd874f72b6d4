/*
 * Fills an app offer that is already part of the scene, with no panel of its own to show. Each
 * time the component is enabled it draws a new entry from the prepared pool and keeps the package
 * name for the Yes button. No quits the application.
 */
#include "services/AdsNativeGameController.h"

#include "platform/device/Device.h"
#include "platform/engine/Random.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/ControllerServer.h"
#include "services/NAVAssetsStorage.h"
#include "shell/SoundController.h"

// The first instance keeps the slot; later ones still work but are not reachable through Instance.
void AdsNativeGameController::Awake() {
  if (!Instance) Instance = this;
}

void AdsNativeGameController::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void AdsNativeGameController::OnEnable() { OpenAdsGame(); }

void AdsNativeGameController::OpenAdsGame() {
  const NAVAssetsStorage* pool = NAVAssetsStorage::Instance;
  // Without a prepared pool the previous name and package stay as they are.
  if (!pool || !pool->m_bPrepared || pool->m_pStructItem.empty()) return;
  const NAVAppItemInfo& e = pool->m_pStructItem[Random::Range(0, static_cast<int>(pool->m_pStructItem.size()))];
  if (!e.spriteSS.empty() && m_ImgSS) m_ImgSS->sprite = e.spriteSS;
  m_strName = e.strName;
  m_strPackName = e.strPack;
  if (txText) txText->text = m_strName;
}

void AdsNativeGameController::OnClickBtn_Yes() {
  if (SoundController::Sound) SoundController::Sound->Click();
  // The package name is empty until a pick has succeeded, and until then Yes only plays the click.
  if (ControllerServer::Instance && !m_strPackName.empty()) ControllerServer::Instance->OpenStorePage(m_strPackName);
}

void AdsNativeGameController::OnClickBtn_No() {
  if (SoundController::Sound) SoundController::Sound->Click();
  Device::Quit();
}

void AdsNativeGameController::OnClickBtn_Close() {
  if (SoundController::Sound) SoundController::Sound->Click();
}

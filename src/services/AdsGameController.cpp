/*
 * Offers a random app from the prepared pool and acts on the player's answer. OpenAdsGame stores
 * the chosen package name, which OnClickBtn_Yes later passes to ControllerServer. Sound and server
 * are both optional, so each is checked before use.
 */
#include "services/AdsGameController.h"

#include "platform/device/Device.h"
#include "platform/engine/Random.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/AGAssetsStorage.h"
#include "services/ControllerServer.h"
#include "shell/SoundController.h"

// The newest panel takes over Instance; the check in OnDestroy keeps an older one from clearing
// it.
void AdsGameController::Awake() { Instance = this; }

void AdsGameController::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void AdsGameController::OpenAdsGame() {
  const AGAssetsStorage* pool = AGAssetsStorage::Instance;
  if (!pool || !pool->m_bPrepared || pool->m_pStructItem.empty()) return;
  // Relies on Range leaving out its upper bound: three entries must give 0, 1 or 2.
  const AGAppItemInfo& e = pool->m_pStructItem[Random::Range(0, static_cast<int>(pool->m_pStructItem.size()))];
  // Picture, name and package change together. An entry without a picture leaves the previous pick
  // in place, and the panel still opens.
  if (!e.spriteSS.empty()) {
    if (m_ImgSS) m_ImgSS->sprite = e.spriteSS;
    m_strName = e.strName;
    m_strPackName = e.strPack;
    if (m_txName) m_txName->text = m_strName;
  }
  if (objAdsGameComponent) objAdsGameComponent->SetActive(true);
}

void AdsGameController::OnClickBtn_Yes() {
  if (SoundController::Sound) SoundController::Sound->Click();
  if (ControllerServer::Instance && !m_strPackName.empty()) ControllerServer::Instance->OpenStorePage(m_strPackName);
}

void AdsGameController::OnClickBtn_No() {
  if (SoundController::Sound) SoundController::Sound->Click();
  Device::Quit();
}

void AdsGameController::OnClickBtn_Close() {
  if (SoundController::Sound) SoundController::Sound->Click();
  DisableAdsGame();
}

void AdsGameController::DisableAdsGame() {
  if (objAdsGameComponent) objAdsGameComponent->SetActive(false);
}

/*
 * Registers scenes that bring the game to a chosen moment by themselves. Loading one builds the
 * normal home or play scene, then adds a ShotDirector whose coroutine waits and calls the same
 * controllers that the game uses. A controller that is absent is skipped, and the scene then stays
 * as it was built.
 */
#include "scenes/PromoShots.h"

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/ServiceRegistry.h"
#include "platform/services/HouseAds.h"
#include "play/MenuReviveManager.h"
#include "play/Timer.h"
#include "scenes/GameScenes.h"
#include "scenes/HomeScene.h"
#include "scenes/PlayScene.h"
#include "services/AdsGameController.h"
#include "services/ControllerServer.h"
#include "services/GameConfigAds.h"
#include "services/MoreGameController.h"
#include "services/UpdateGameController.h"

namespace {

enum class Shot { Banner, Interstitial, Rewarded, MoreGames, ExitPanel, ResultPanel, Update };

// Plays the staged moment on real time, as a player would reach it.
class ShotDirector : public Component {
 public:
  // Stage sets this after AddComponent; Run first reads it after its half-second wait, so Start
  // must not depend on it.
  Shot shot = Shot::Banner;
  void Start() override { StartCoroutine(Run()); }
  Routine Run() {
    co_await WaitForSecondsRealtime(0.5f);
    switch (shot) {
      case Shot::Banner: break;
      case Shot::MoreGames:
        if (MoreGameController::Instance) MoreGameController::Instance->OpenMoreGame();
        break;
      case Shot::ExitPanel:
        if (AdsGameController::Instance) AdsGameController::Instance->OpenAdsGame();
        break;
      case Shot::Update:
        // The list announces a newer version of this game.
        if (ControllerServer::Instance) {
          // Version and code must be in place before CheckUpdate runs below.
          ControllerServer::Instance->m_strServerVersion_AND = "1.2";
          ControllerServer::Instance->m_iServerVersionCode_AND = 3;
        }
        if (auto* u = GameObject::FindObjectOfType<UpdateGameController>()) u->CheckUpdate();
        break;
      case Shot::Interstitial:
      case Shot::ResultPanel:
        co_await WaitForSecondsRealtime(1.5f);
        // Interstitials go off before Win(), so that none covers the result screen. The flag is
        // not set back.
        if (shot == Shot::ResultPanel && GameConfigAds::m_instance) GameConfigAds::m_instance->m_bIsUseInterstitialAds = false;
        if (Timer::timer) Timer::timer->Win();
        break;
      case Shot::Rewarded:
        co_await WaitForSecondsRealtime(1.5f);
        // The clock runs out through the timer's own countdown; the one-second wait leaves about
        // 0.8 s for the offer to appear.
        if (Timer::timer) Timer::timer->GameTime = 0.2f;  // the clock runs out: the revive offer
        co_await WaitForSecondsRealtime(1.f);
        if (Timer::timer && Timer::timer->ReviveMenuUI)
          if (auto* m = Timer::timer->ReviveMenuUI->GetComponent<MenuReviveManager>()) m->OnClickBtn_Revive();
        break;
    }
  }
};

// The director comes last, so its coroutine finds the scene's objects already built.
void Stage(Shot shot, bool play) {
  if (play) {
    PreparePlay(5, false);  // past the first level's how-to-play panel
    BuildPlayScene();
  } else {
    BuildHomeScene();
  }
  GameObject::Create("ShotDirector")->AddComponent<ShotDirector>()->shot = shot;
}

}  // namespace

// Passing true stages on the play scene, false on the home scene.
void RegisterPromoShots() {
  SceneManager::Register("ShotBanner", [] { Stage(Shot::Banner, true); });
  SceneManager::Register("ShotInterstitial", [] { Stage(Shot::Interstitial, true); });
  SceneManager::Register("ShotRewarded", [] { Stage(Shot::Rewarded, true); });
  SceneManager::Register("ShotResultPanel", [] { Stage(Shot::ResultPanel, true); });
  SceneManager::Register("ShotMoreGames", [] { Stage(Shot::MoreGames, false); });
  SceneManager::Register("ShotExitPanel", [] { Stage(Shot::ExitPanel, false); });
  SceneManager::Register("ShotUpdate", [] { Stage(Shot::Update, false); });
}

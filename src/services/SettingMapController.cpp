/*
 * Keeps the map's settings panel in step with GameServiceManager and passes button presses on to
 * it. While enabled, the panel listens to two of the manager's events: one refreshes the sign-in
 * buttons and player line, the other shows the manager's current message for a short time. The
 * showing_ flag joins these paths: it marks a message on screen, so that Start does not hide one
 * that arrived before it ran. The sign-in and sign-out handlers leave the buttons alone; those
 * change through CheckBtnSighOut.
 */
#include "services/SettingMapController.h"

#include "platform/engine/ServiceRegistry.h"
#include "platform/services/GamesService.h"
#include "platform/ui/Text.h"
#include "progress/DataLoader.h"
#include "services/GameServiceManager.h"
#include "shell/SoundController.h"

void SettingMapController::Start() {
  // A message that came in the frame the panel opened stays its time.
  if (ObjNotif && !showing_) ObjNotif->SetActive(false);
  CheckBtnSighOut();
}

void SettingMapController::OnEnable() {
  // The returned ids are kept because OnDisable needs them to remove these listeners; the lambdas
  // hold this object's pointer and must not outlive it.
  checkListener_ = GameServiceManager::OnAction_CheckBtnOut.Add([this] { CheckBtnSighOut(); });
  notifListener_ = GameServiceManager::OnAction_ShowNotif.Add([this] { ShowNotifStatus(); });
  Open = this;
  // Start does the refresh for the first opening; this covers later ones, when the sign-in state
  // may have changed while the panel was not listening.
  if (started_) CheckBtnSighOut();
}

void SettingMapController::OnDisable() {
  GameServiceManager::OnAction_CheckBtnOut.Remove(checkListener_);
  GameServiceManager::OnAction_ShowNotif.Remove(notifListener_);
  // Cleared only if it still points here, so a panel enabled in the meantime keeps its place.
  if (Open == this) Open = nullptr;
  // A message left showing would otherwise come back with the panel.
  if (ObjNotif) ObjNotif->SetActive(false);
  showing_ = false;
}

void SettingMapController::CheckBtnSighOut() {
  const bool in = GameServiceManager::IsLoggedIn();
  if (objBtnSignOut) objBtnSignOut->SetActive(in);
  if (objBtnSignIn) objBtnSignIn->SetActive(!in);
  if (txPlayer) {
    auto* service = ServiceRegistry::Get<games::GamesService>();
    // The name needs both a signed-in player and a registered service; lacking either, the line
    // reads "Not signed in".
    txPlayer->text = in && service ? "Signed in as " + service->PlayerName() : "Not signed in";
  }
}

void SettingMapController::ShowNotifStatus() {
  if (txNotif) txNotif->text = GameServiceManager::strMes;
  if (ObjNotif) ObjNotif->SetActive(true);
  showing_ = true;
  // The event carries no data, so the message text itself tells that a cloud save was loaded, and
  // the map's information is then reloaded.
  if (GameServiceManager::strMes.find("SaveGameLoaded") != std::string::npos && DataLoader::Data)
    DataLoader::Data->ReloadMapInfor();
  // The box stays its full time after the latest message, not the first of a burst.
  StopCoroutine(hide_);
  hide_ = StartCoroutine(HideNotifStatus());
}

Routine SettingMapController::HideNotifStatus() {
  // Waits in real time, so a paused or slowed game clock does not hold the box open. With messages
  // at 0 s and 1 s, the restarted wait hides it at 3.5 s.
  co_await WaitForSecondsRealtime(kNotifSeconds);
  if (ObjNotif) ObjNotif->SetActive(false);
  showing_ = false;
}

void SettingMapController::OnClickBtn_Close() {
  SoundController::PlayClick();
  gameObject->SetActive(false);
}

void SettingMapController::OnClickBtn_ShowLearderboard() {
  SoundController::PlayClick();
  GameServiceManager::callShowLeaderboard_Level();
}

void SettingMapController::OnClickBtn_ShowAchievement() {
  SoundController::PlayClick();
  GameServiceManager::callShowAchievement();
}

void SettingMapController::OnClickBtn_SignOut() {
  SoundController::PlayClick();
  GameServiceManager::callSignOut();
}

void SettingMapController::OnClickBtn_SignIn() {
  SoundController::PlayClick();
  if (!GameServiceManager::IsLoggedIn()) GameServiceManager::Login();
}

void SettingMapController::OnCallSave() {
  SoundController::PlayClick();
  if (GameServiceManager::Instance) GameServiceManager::Instance->SaveToCloud("Autosaved");
}

void SettingMapController::OnCallLoad() {
  SoundController::PlayClick();
  if (GameServiceManager::Instance) GameServiceManager::Instance->LoadFromCloud();
}

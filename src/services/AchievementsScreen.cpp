/*
 * Shows which achievements the player has unlocked. Refresh asks the games service for the list,
 * and its reply goes to Fill, which rewrites the rows, the unlocked flags and the status line. A
 * sign-in event triggers Refresh only while the panel is showing.
 */
#include "services/AchievementsScreen.h"

#include "platform/engine/ServiceRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

void AchievementsScreen::Awake() {
  if (!Instance) Instance = this;
  // Signing in while the screen is open shows the player's own rows.
  listener_ = GameServiceManager::OnAction_CheckBtnOut.Add([this] {
    if (IsOpen()) Refresh();
  });
}

void AchievementsScreen::OnDestroy() {
  // The listener captures this, so it must be removed before the object goes away.
  GameServiceManager::OnAction_CheckBtnOut.Remove(listener_);
  // A second screen never took Instance, so destroying it leaves the first one registered.
  if (Instance == this) Instance = nullptr;
}

bool AchievementsScreen::IsOpen() const { return objPanel && objPanel->activeSelf(); }

void AchievementsScreen::Open() {
  Fill(games::Status::Success, {});
  if (objPanel) objPanel->SetActive(true);
}

void AchievementsScreen::OnClickBtn_Close() {
  if (objPanel) objPanel->SetActive(false);
}

void AchievementsScreen::Refresh() {
  auto* service = ServiceRegistry::Get<games::GamesService>();
  if (!service) return Fill(games::Status::Unavailable, {});
  // The reply may arrive after this call has returned, so it holds a Ref and checks it before
  // filling.
  Ref<AchievementsScreen> self(this);
  service->LoadAchievements([self](games::Status s, std::vector<games::Achievement> list) {
    if (self) self->Fill(s, list);
  });
}

void AchievementsScreen::Fill(games::Status status, const std::vector<games::Achievement>& list) {
  auto* service = ServiceRegistry::Get<games::GamesService>();
  GameServiceManager* m = GameServiceManager::Instance;
  int count = 0;
  for (int i = 0; i < kAchievementCount; ++i) {
    const auto type = static_cast<eTypeAchievement>(i);
    const std::string id = m ? m->strAchievement[i] : AchievementKey(type);
    bool on = false;
    // An achievement missing from the list counts as locked, so an empty list locks every row.
    for (const auto& a : list) on = on || (a.id == id && a.unlocked);
    unlocked[i] = on;
    count += on ? 1 : 0;
    Row& r = rows[i];
    if (r.title) r.title->text = AchievementTitle(type);
    if (r.state) r.state->text = on ? "Unlocked" : "Locked";
    if (r.badge) r.badge->color.a = on ? 1.f : 0.3f;
  }
  if (!txPlayer) return;
  // Being signed out takes precedence over other failures. With no service at all, the status
  // alone decides the text.
  if (status == games::Status::NotSignedIn || (service && !service->IsSignedIn()))
    txPlayer->text = "Sign in to keep achievements";
  else if (status != games::Status::Success)
    txPlayer->text = std::string("Achievements unavailable: ") + games::StatusName(status);
  else
    txPlayer->text = (service ? service->PlayerName() : std::string()) + ": " + std::to_string(count) + " of " +
                     std::to_string(kAchievementCount);
}

/*
 * Shows the player's saved games in a fixed set of rows and hands one choice back through a
 * callback. Show stores the callback, clears the rows and calls Relist, whose answer from the
 * games service goes to Fill. A tap on a row, the create or close button, or a failed listing ends
 * in Finish, which hides the panel and answers the caller. Row i shows listed[i], so taps are
 * looked up by index.
 */
#include "services/SavedGameScreen.h"

#include <ctime>

#include "platform/engine/Log.h"
#include "platform/engine/ServiceRegistry.h"
#include "platform/ui/Text.h"

using games::Status;

namespace {
std::string When(int64_t unixMillis) {
  std::time_t t = static_cast<std::time_t>(unixMillis / 1000);
  std::tm local{};
  localtime_r(&t, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &local);
  return buf;
}

// Whole minutes, rounded down: 5,400,000 ms is 90 minutes and gives "1 h 30 min played"; 59,999 ms
// gives "0 h 0 min played".
std::string PlayTime(int64_t millis) {
  const int64_t minutes = millis / 60000;
  return std::to_string(minutes / 60) + " h " + std::to_string(minutes % 60) + " min played";
}
}  // namespace

void SavedGameScreen::Awake() {
  if (!Instance) Instance = this;
}

void SavedGameScreen::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

bool SavedGameScreen::IsOpen() const { return objPanel && objPanel->activeSelf(); }

void SavedGameScreen::Show(const std::string& title, int maxShownGames, bool create, bool remove, Done done) {
  if (done_) Finish(Status::Closed, std::nullopt);
  done_ = std::move(done);
  // Kept between 0 and the number of rows, so a listed game has a row to show it: with 4 rows, a
  // request for 6 becomes 4 and -1 becomes 0.
  maxShown = std::max(0, std::min(maxShownGames, static_cast<int>(rows.size())));
  allowCreate = create;
  allowDelete = remove;
  if (txTitle) txTitle->text = title;
  if (btnCreate) btnCreate->SetActive(allowCreate);
  listed.clear();
  // Empties the rows of an earlier opening. This comes before "Loading..." because Fill writes the
  // status line too and would replace it.
  Fill(Status::Success, {});
  if (txStatus) txStatus->text = "Loading...";
  // The panel is shown before listing starts: without a service, Relist finishes at once and hides
  // it again, and showing it afterwards would leave it open with its caller already answered.
  if (objPanel) objPanel->SetActive(true);
  Relist();
}

void SavedGameScreen::Relist() {
  auto* service = ServiceRegistry::Get<games::GamesService>();
  if (!service) return Finish(Status::Unavailable, std::nullopt);
  Ref<SavedGameScreen> self(this);
  service->ListSavedGames([self](Status s, std::vector<games::SavedGameMeta> list) {
    if (!self) return;
    // A list that cannot be read ends the choice with its status.
    if (s != Status::Success) return self->Finish(s, std::nullopt);
    self->Fill(s, std::move(list));
  });
}

void SavedGameScreen::Fill(Status, std::vector<games::SavedGameMeta> list) {
  // Keeps the first maxShown games in the order the service gave them; nothing is sorted here.
  if (static_cast<int>(list.size()) > maxShown) list.resize(static_cast<size_t>(maxShown));
  listed = std::move(list);
  for (size_t i = 0; i < rows.size(); ++i) {
    Row& r = rows[i];
    const bool on = i < listed.size();
    if (r.obj) r.obj->SetActive(on);
    if (!on) continue;
    if (r.name) r.name->text = listed[i].name;
    if (r.detail)
      r.detail->text = (listed[i].writtenAt ? When(listed[i].writtenAt) + "  " : "") + PlayTime(listed[i].playedMillis);
    if (r.btnDelete) r.btnDelete->SetActive(allowDelete);
  }
  if (txStatus) txStatus->text = listed.empty() ? (allowCreate ? "No saved game yet: make a new one" : "No saved game yet") : "";
}

void SavedGameScreen::OnClickRow(int index) {
  if (!IsOpen() || index < 0 || index >= static_cast<int>(listed.size())) return;
  Finish(Status::Success, listed[static_cast<size_t>(index)]);
}

void SavedGameScreen::OnClickBtn_Create() {
  if (!IsOpen() || !allowCreate) return;
  Finish(Status::Success, games::SavedGameMeta{});  // no name yet: the caller names it
}

void SavedGameScreen::OnClickBtn_Delete(int index) {
  if (!IsOpen() || !allowDelete || index < 0 || index >= static_cast<int>(listed.size())) return;
  auto* service = ServiceRegistry::Get<games::GamesService>();
  if (!service) return;
  // The name is copied because listed may be refilled before the service answers.
  const std::string name = listed[static_cast<size_t>(index)].name;
  Ref<SavedGameScreen> self(this);
  service->DeleteSavedGame(name, [self, name](Status s) {
    if (s != Status::Success) Log::Warn("saved games: deleting " + name + ": " + games::StatusName(s));
    // Lists again after a failed deletion too, so the rows follow what the service holds; a closed
    // screen is left alone.
    if (self && self->IsOpen()) self->Relist();
  });
}

void SavedGameScreen::OnClickBtn_Close() {
  if (IsOpen()) Finish(Status::Closed, std::nullopt);
}

// The callback is moved out and done_ cleared before the call, so it is answered once and may
// itself call Show without its new callback being wiped.
void SavedGameScreen::Finish(Status status, std::optional<games::SavedGameMeta> game) {
  if (objPanel) objPanel->SetActive(false);
  auto done = std::move(done_);
  done_ = nullptr;
  if (done) done(status, std::move(game));
}

/*
 * Shows the leaderboard in two steps: Open clears the old rows and shows a loading message, then
 * Fill puts in the answer. The rows follow shown by index, so both methods change the two
 * together.
 */
#include "services/LeaderboardScreen.h"

#include "platform/ui/Text.h"

void LeaderboardScreen::Awake() {
  // The first live screen keeps the slot, and OnDestroy empties it only for its owner.
  if (!Instance) Instance = this;
}

void LeaderboardScreen::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

bool LeaderboardScreen::IsOpen() const { return objPanel && objPanel->activeSelf(); }

void LeaderboardScreen::Open() {
  shown.clear();
  for (Row& r : rows)
    if (r.obj) r.obj->SetActive(false);
  if (txStatus) txStatus->text = "Loading...";
  if (objPanel) objPanel->SetActive(true);
}

void LeaderboardScreen::OnClickBtn_Close() {
  if (objPanel) objPanel->SetActive(false);
}

void LeaderboardScreen::Fill(games::Status status, const std::vector<games::LeaderboardEntry>& list) {
  // Cut to kRows: 14 entries fill ten rows, while 3 leave the rows from index 3 on hidden.
  shown.assign(list.begin(), list.begin() + std::min<size_t>(list.size(), kRows));
  for (int i = 0; i < kRows; ++i) {
    Row& r = rows[i];
    const bool on = i < static_cast<int>(shown.size());
    if (r.obj) r.obj->SetActive(on);
    if (!on) continue;
    const auto& e = shown[i];
    const Color c = e.self ? selfColor : rowColor;
    if (r.rank) r.rank->text = std::to_string(e.rank), r.rank->color = c;
    if (r.name) r.name->text = e.player, r.name->color = c;
    if (r.level) r.level->text = std::to_string(e.score), r.level->color = c;
  }
  if (!txStatus) return;
  if (status != games::Status::Success)
    txStatus->text = std::string("Leaderboard unavailable: ") + games::StatusName(status);
  else
    txStatus->text = shown.empty() ? "No level won yet" : "";
}

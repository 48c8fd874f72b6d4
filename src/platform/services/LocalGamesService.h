#pragma once
// The games service of a machine without a network one: local player profiles (a name asked
// the first time and remembered), achievements and leaderboards of the profiles on this machine
// in games.db in the data folder, and saved games as files in a saves folder. Answers come at
// once. Works offline on a fresh machine.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "platform/services/GamesDatabase.h"
#include "platform/services/GamesService.h"
#include "platform/services/SaveFolder.h"

class LocalGamesService : public games::GamesService {
 public:
  /// Longest player name, in characters.
  static constexpr size_t kMaxNameChars = 24;
  /// The name as it will be kept (spaces trimmed), or nullopt with the reason in `why` when it
  /// cannot be used: empty, too long, not UTF-8, or holding control characters.
  static std::optional<std::string> CleanPlayerName(const std::string& name, games::Status& why);

  /// `dataDir` holds games.db; `savesDir` the saved games (empty: dataDir/"saves", made when
  /// missing; a folder given is never made, since a missing one may be an unmounted drive).
  LocalGamesService(std::filesystem::path dataDir, std::filesystem::path savesDir = {});

  /// Unix milliseconds now; tests set a clock of their own.
  std::function<int64_t()> now;
  SaveFolder& Saves() { return saves_; }

  std::string Name() const override { return "local"; }
  void Activate(bool debugLog) override;
  bool NeedsPlayerName() const override;
  std::string LastPlayerName() const override;
  void SignIn(const std::string& playerName, std::function<void(games::Status)> done) override;
  bool IsSignedIn() const override { return player_.has_value(); }
  std::string PlayerName() const override;
  void SignOut() override;
  void UnlockAchievement(const std::string& id, std::function<void(games::Status)> done) override;
  void LoadAchievements(std::function<void(games::Status, std::vector<games::Achievement>)> done) override;
  void SubmitScore(const std::string& board, int64_t score, std::function<void(games::Status)> done) override;
  void LoadLeaderboard(const std::string& board, int maxRows,
                       std::function<void(games::Status, std::vector<games::LeaderboardEntry>)> done) override;
  void ListSavedGames(std::function<void(games::Status, std::vector<games::SavedGameMeta>)> done) override;
  void OpenSavedGame(const std::string& name, std::function<void(games::Status, games::SavedGameMeta)> done) override;
  void CommitSavedGame(const games::SavedGameMeta& game, const std::vector<uint8_t>& contents,
                       const games::SavedGameChange& change,
                       std::function<void(games::Status, games::SavedGameMeta)> done) override;
  void ReadSavedGame(const games::SavedGameMeta& game,
                     std::function<void(games::Status, std::vector<uint8_t>)> done) override;
  void DeleteSavedGame(const std::string& name, std::function<void(games::Status)> done) override;

 private:
  // Opens the database on first use; false (logged) when it cannot be.
  bool Db() const;
  std::filesystem::path dbFile_;
  mutable GamesDatabase db_;
  mutable bool triedOpen_ = false;
  bool debug_ = false;
  std::optional<int64_t> player_;  // signed in this run
  SaveFolder saves_;
};

#pragma once
// A games service for tests: everything kept in memory, every outcome chosen by the test.
// Answers come at once, or, with `deferAnswers`, when the test calls Pump() (a service that
// answers in a later frame). Every call is written to `calls` ("unlock WIN_LEVEL_500").
#include <deque>
#include <map>
#include <optional>

#include "platform/services/GamesService.h"

class ScriptedGamesService : public games::GamesService {
 public:
  // The script. Each optional failure applies to every call of its kind until cleared.
  bool needsName = false;                            // NeedsPlayerName()'s answer
  games::Status signInAnswer = games::Status::Success;
  std::deque<games::Status> unlockAnswers;           // taken in order; Success once empty
  games::Status scoreAnswer = games::Status::Success;
  std::optional<games::Status> listFailure, openFailure, commitFailure, readFailure;
  bool deferAnswers = false;

  // What the service holds and saw.
  bool signedIn = false;
  bool activated = false;
  std::string player;
  std::vector<std::string> calls;
  std::map<std::string, bool> unlocked;
  std::map<std::string, int64_t> best;  // board -> best score
  struct Game {
    games::SavedGameMeta meta;
    std::vector<uint8_t> contents;
    std::vector<uint8_t> cover;
  };
  std::map<std::string, Game> games;  // by name

  /// Runs the answers held back by `deferAnswers`, in call order.
  void Pump();
  /// Puts a saved game in place as if written earlier.
  void PutGame(const std::string& name, const std::string& contents, int64_t playedMillis = 0);

  std::string Name() const override { return "scripted"; }
  void Activate(bool debugLog) override;
  bool NeedsPlayerName() const override { return needsName; }
  std::string LastPlayerName() const override { return player; }
  void SignIn(const std::string& playerName, std::function<void(games::Status)> done) override;
  bool IsSignedIn() const override { return signedIn; }
  std::string PlayerName() const override { return signedIn ? player : ""; }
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
  void Answer(std::function<void()> fn);
  std::vector<std::function<void()>> pending_;
  int64_t clock_ = 1'000'000;  // fake unix milliseconds, one a write
};

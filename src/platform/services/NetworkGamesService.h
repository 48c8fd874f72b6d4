#pragma once
// The games service over HTTPS and JSON to the maker's server (server/PROTOCOL.md): a player
// made from a name once, then known by a token the server hands out; achievements, the level
// leaderboard and saved games kept by the server. Answers come in a later frame. The token is
// kept in a file of its own (mode 0600) in the player's data folder, never in the settings
// store or a log line.
#include <filesystem>
#include <map>
#include <string>

#include "platform/services/GamesService.h"

class NetworkGamesService : public games::GamesService {
 public:
  /// `baseUrl` is the server's https address ("https://host/"); `dataDir` holds the token file.
  NetworkGamesService(std::string baseUrl, std::filesystem::path dataDir);

  /// Unix milliseconds now; tests set a clock of their own.
  std::function<int64_t()> now;

  std::string Name() const override { return "network"; }
  void Activate(bool debugLog) override { debug_ = debugLog; }
  bool NeedsPlayerName() const override { return token_.empty(); }
  std::string LastPlayerName() const override { return name_; }
  void SignIn(const std::string& playerName, std::function<void(games::Status)> done) override;
  bool IsSignedIn() const override { return signedIn_; }
  std::string PlayerName() const override { return signedIn_ ? name_ : std::string(); }
  /// Signs out of this run; the token stays, so signing in again is the same player.
  void SignOut() override { signedIn_ = false; }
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
  struct Answer;
  // Sends one request; `done` gets the status and the parsed JSON body (null when none).
  void Call(const std::string& method, const std::string& path, const std::string& body, bool withToken,
            std::function<void(games::Status, const Answer&)> done);
  bool LoadToken();
  bool StoreToken() const;

  std::string base_;
  std::filesystem::path tokenFile_;
  std::string token_, name_;
  bool signedIn_ = false;
  bool debug_ = false;
  // Contents of games opened in this run, by handle, so a read after an open asks nothing.
  std::map<std::string, std::vector<uint8_t>> opened_;
};

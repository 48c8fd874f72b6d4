#pragma once
// The local games service's rows: the player profiles of this machine, their achievements and
// their best scores. One SQLite file in the data folder, in WAL mode, every write in a
// transaction, statements with bound parameters only, the schema version in user_version.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/GamesService.h"

struct sqlite3;

class GamesDatabase {
 public:
  /// The schema this code writes.
  static constexpr int kSchemaVersion = 1;

  GamesDatabase() = default;
  ~GamesDatabase();
  GamesDatabase(const GamesDatabase&) = delete;
  GamesDatabase& operator=(const GamesDatabase&) = delete;

  /// Opens (or creates) the database at `file`. A file that is not a readable database is
  /// moved aside to `file` + ".damaged" (kept for the player, never deleted) and a fresh one
  /// is made. A schema newer than ours is left alone and fails.
  games::Status Open(const std::filesystem::path& file);
  bool IsOpen() const { return db_ != nullptr; }
  void Close();

  /// The id of the profile of `name`, made when new.
  std::optional<int64_t> PlayerId(const std::string& name);
  /// The profile signed in now, if any, and the one signed in last (kept after sign-out).
  std::optional<int64_t> CurrentPlayer();
  std::string LastPlayerName();
  std::string PlayerNameOf(int64_t player);
  /// Records who is signed in (nullopt: nobody); the last name stays.
  bool SetCurrentPlayer(std::optional<int64_t> player);

  /// Unlocks an achievement once; unlocking again keeps the first time.
  bool Unlock(int64_t player, const std::string& id, int64_t now);
  std::vector<games::Achievement> Achievements(int64_t player);
  /// Keeps the player's best score on the board.
  bool SubmitScore(int64_t player, const std::string& board, int64_t score, int64_t now);
  /// The best `maxRows` rows, ties sharing a rank (then the earlier score first).
  std::vector<games::LeaderboardEntry> Leaderboard(const std::string& board, int maxRows, std::optional<int64_t> self);

 private:
  bool Exec(const char* sql);
  bool Migrate();
  bool SetState(const std::string& key, const std::optional<std::string>& value);
  std::optional<std::string> State(const std::string& key);
  sqlite3* db_ = nullptr;
};

#pragma once
// The games service as the game sees it: player sign-in, achievements, a leaderboard and saved
// games. Every answer arrives through a callback on the main thread, either at once or in a
// later frame, so a service that answers over the network fits the same calls. Screens are the
// game's own: the service hands over lists, the game shows them.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace games {

/// How an operation ended. StatusName() is the text status messages show.
enum class Status {
  Success,        // "success"
  Closed,         // "closed": a screen was closed without a choice
  NotSignedIn,    // "not_signed_in"
  Refused,        // "refused": sign-in refused or given up
  BadName,        // "bad_name": a player or saved-game name that cannot be used
  NotFound,       // "not_found"
  DamagedData,    // "damaged_data": stored or received data that does not read
  TooLarge,       // "too_large"
  FolderMissing,  // "folder_missing": the saves folder is not there
  WriteFailed,    // "write_failed": the disk refused a write (full, read-only)
  ReadFailed,     // "read_failed"
  DatabaseError,  // "database_error"
  Unavailable,    // "unavailable": the service cannot be reached
};
/// The status's name, as in the comments above.
const char* StatusName(Status s);

/// One achievement of the signed-in player.
struct Achievement {
  std::string id;
  bool unlocked = false;
  int64_t unlockedAt = 0;  // unix seconds; 0 while locked
};

/// One row of a leaderboard, best first.
struct LeaderboardEntry {
  int rank = 0;  // 1 for the best; equal scores share a rank
  std::string player;
  int64_t score = 0;
  bool self = false;  // the signed-in player's row
};

/// A saved game as the service describes it (not its contents).
struct SavedGameMeta {
  std::string name;          // unique among the player's saved games
  std::string description;   // "" for a game never written
  int64_t playedMillis = 0;  // play time; of two versions of one name the longer wins
  int64_t writtenAt = 0;     // unix milliseconds; 0 for a game never written
  int64_t coverBytes = 0;    // size of the PNG cover, 0 without one
  std::string handle;        // the service's own reference to this version
  /// Text form for status messages: name, description and play time.
  std::string ToString() const;
};

/// What a commit changes besides the contents.
struct SavedGameChange {
  std::string description;
  std::vector<uint8_t> coverPng;  // empty: no cover
  int64_t playedMillis = 0;
};

class GamesService {
 public:
  virtual ~GamesService() = default;
  /// Short name for log lines ("local").
  virtual std::string Name() const = 0;
  /// Turns the service on before its first sign-in; `debugLog` adds the service's own log lines.
  virtual void Activate(bool debugLog) = 0;

  /// True when the next sign-in needs a player name from the game (first time, after sign-out).
  virtual bool NeedsPlayerName() const = 0;
  /// The name the player last signed in with ("" if none), to offer in the prompt.
  virtual std::string LastPlayerName() const = 0;
  /// Signs the player in; `playerName` is used when NeedsPlayerName() said so.
  virtual void SignIn(const std::string& playerName, std::function<void(Status)> done) = 0;
  virtual bool IsSignedIn() const = 0;
  /// The signed-in player's name ("" when signed out).
  virtual std::string PlayerName() const = 0;
  virtual void SignOut() = 0;

  /// Unlocks an achievement (full progress) for the signed-in player.
  virtual void UnlockAchievement(const std::string& id, std::function<void(Status)> done) = 0;
  /// The signed-in player's achievements the service knows of.
  virtual void LoadAchievements(std::function<void(Status, std::vector<Achievement>)> done) = 0;
  /// Reports a score; the board keeps each player's best.
  virtual void SubmitScore(const std::string& board, int64_t score, std::function<void(Status)> done) = 0;
  /// The top `maxRows` rows of a board.
  virtual void LoadLeaderboard(const std::string& board, int maxRows,
                               std::function<void(Status, std::vector<LeaderboardEntry>)> done) = 0;

  /// The player's saved games, newest first, one version per name (the longest play time).
  virtual void ListSavedGames(std::function<void(Status, std::vector<SavedGameMeta>)> done) = 0;
  /// Opens a saved game by name, resolving versions by the longest play time; a name not yet
  /// saved opens as a new, empty game.
  virtual void OpenSavedGame(const std::string& name, std::function<void(Status, SavedGameMeta)> done) = 0;
  /// Writes contents and metadata of an opened game; a failed write leaves the old version.
  virtual void CommitSavedGame(const SavedGameMeta& game, const std::vector<uint8_t>& contents,
                               const SavedGameChange& change, std::function<void(Status, SavedGameMeta)> done) = 0;
  /// Reads the contents of an opened game.
  virtual void ReadSavedGame(const SavedGameMeta& game, std::function<void(Status, std::vector<uint8_t>)> done) = 0;
  /// Deletes every version of a saved game.
  virtual void DeleteSavedGame(const std::string& name, std::function<void(Status)> done) = 0;
};

}  // namespace games

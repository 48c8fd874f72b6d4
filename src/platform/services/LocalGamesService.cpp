/*
 * Keeps player profiles, achievements and scores in a local database and saved games in a folder,
 * calling done before each method returns. Db opens the database on first need, and SignIn sets
 * player_, which most of the other calls require before they do their work. Saved-game calls go to
 * the save folder and do not touch the database, so they can work when it failed to open.
 */
#include "platform/services/LocalGamesService.h"

#include <chrono>

#include "platform/engine/Log.h"

using games::Status;

namespace {

// Decodes one UTF-8 character at s[i]; false for a malformed one.
bool NextChar(const std::string& s, size_t& i, uint32_t& cp) {
  // The lead byte's high bits give the length, and 0 marks a byte that cannot start a character.
  // For C3 A9 the length is 2 and cp starts as 3; the second byte adds 0x29, giving (3 << 6) |
  // 0x29 = 0xE9.
  const auto c = static_cast<unsigned char>(s[i]);
  int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  if (len == 0 || i + len > s.size()) return false;
  cp = len == 1 ? c : len == 2 ? c & 0x1f : len == 3 ? c & 0x0f : c & 0x07;
  for (int k = 1; k < len; ++k) {
    const auto d = static_cast<unsigned char>(s[i + k]);
    if ((d >> 6) != 2) return false;
    cp = (cp << 6) | (d & 0x3f);
  }
  // Smallest code point allowed for each length, indexed by len. It refuses overlong forms: C0 AF
  // decodes to 0x2F, below the 0x80 needed for two bytes. Surrogates and values past 0x10FFFF are
  // refused as well.
  static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[len] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
  i += len;
  return true;
}

}  // namespace

// Only plain spaces are trimmed, and only at the ends. The reason is preset to BadName and changes
// only for a name that is too long, so read it only when nullopt comes back.
std::optional<std::string> LocalGamesService::CleanPlayerName(const std::string& name, Status& why) {
  why = Status::BadName;
  size_t a = name.find_first_not_of(' ');
  if (a == std::string::npos) return std::nullopt;
  size_t b = name.find_last_not_of(' ');
  std::string s = name.substr(a, b - a + 1);
  size_t chars = 0;
  for (size_t i = 0; i < s.size();) {
    uint32_t cp = 0;
    if (!NextChar(s, i, cp)) return std::nullopt;
    // Control characters would break the lines of lists and logs.
    if (cp < 0x20 || (cp >= 0x7f && cp < 0xa0) || cp == 0x2028 || cp == 0x2029) return std::nullopt;
    // Counts decoded characters, not bytes, so 24 two-byte letters (48 bytes) still fit.
    if (++chars > kMaxNameChars) {
      why = Status::TooLarge;
      return std::nullopt;
    }
  }
  return s;
}

LocalGamesService::LocalGamesService(std::filesystem::path dataDir, std::filesystem::path savesDir)
    : dbFile_(dataDir / "games.db"),
      saves_(savesDir.empty() ? dataDir / "saves" : savesDir, savesDir.empty()) {
  now = [] {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  };
}

// Opening is tried once per object. After a failure later calls return false without trying again,
// so the callers report DatabaseError. The members involved are mutable because const getters also
// come through here.
bool LocalGamesService::Db() const {
  if (!triedOpen_) {
    triedOpen_ = true;
    std::error_code ec;
    std::filesystem::create_directories(dbFile_.parent_path(), ec);
    db_.Open(dbFile_);
  }
  return db_.IsOpen();
}

void LocalGamesService::Activate(bool debugLog) {
  debug_ = debugLog;
  if (debug_) Log::Info("local games service: " + dbFile_.string() + ", saves in " + saves_.Folder().string());
  Db();
}

// Also true when the database cannot be opened.
bool LocalGamesService::NeedsPlayerName() const { return !Db() || !db_.CurrentPlayer(); }

std::string LocalGamesService::LastPlayerName() const { return Db() ? db_.LastPlayerName() : ""; }

std::string LocalGamesService::PlayerName() const { return player_ && Db() ? db_.PlayerNameOf(*player_) : ""; }

void LocalGamesService::SignIn(const std::string& playerName, std::function<void(Status)> done) {
  if (!Db()) return done(Status::DatabaseError);
  // A player remembered in the database wins, and playerName is then neither checked nor used.
  std::optional<int64_t> id = db_.CurrentPlayer();
  if (!id) {
    Status why = Status::BadName;
    auto name = CleanPlayerName(playerName, why);
    if (!name) {
      Log::Warn(std::string("local games service: player name refused (") + games::StatusName(why) + ")");
      return done(why);
    }
    id = db_.PlayerId(*name);
    if (!id || !db_.SetCurrentPlayer(id)) return done(Status::DatabaseError);
  }
  // Set only after the database has accepted the player, so a failed sign-in leaves player_ as it
  // was.
  player_ = id;
  if (debug_) Log::Info("local games service: signed in as " + db_.PlayerNameOf(*id));
  done(Status::Success);
}

// Clears the remembered player as well as the one of this run; otherwise the next SignIn would
// take the old profile without asking for a name.
void LocalGamesService::SignOut() {
  player_.reset();
  if (Db()) db_.SetCurrentPlayer(std::nullopt);
}

void LocalGamesService::UnlockAchievement(const std::string& id, std::function<void(Status)> done) {
  if (!player_) return done(Status::NotSignedIn);
  if (!Db()) return done(Status::DatabaseError);
  // The clock gives milliseconds, but unlocks are stored in seconds: 1700000000123 becomes
  // 1700000000. Scores below keep the milliseconds.
  done(db_.Unlock(*player_, id, now() / 1000) ? Status::Success : Status::DatabaseError);
}

void LocalGamesService::LoadAchievements(std::function<void(Status, std::vector<games::Achievement>)> done) {
  if (!player_) return done(Status::NotSignedIn, {});
  if (!Db()) return done(Status::DatabaseError, {});
  done(Status::Success, db_.Achievements(*player_));
}

void LocalGamesService::SubmitScore(const std::string& board, int64_t score, std::function<void(Status)> done) {
  if (!player_) return done(Status::NotSignedIn);
  if (!Db()) return done(Status::DatabaseError);
  done(db_.SubmitScore(*player_, board, score, now()) ? Status::Success : Status::DatabaseError);
}

void LocalGamesService::LoadLeaderboard(const std::string& board, int maxRows,
                                        std::function<void(Status, std::vector<games::LeaderboardEntry>)> done) {
  // Needs no sign-in; player_ may be empty when it is passed on.
  if (!Db()) return done(Status::DatabaseError, {});
  done(Status::Success, db_.Leaderboard(board, maxRows, player_));
}

void LocalGamesService::ListSavedGames(std::function<void(Status, std::vector<games::SavedGameMeta>)> done) {
  if (!player_) return done(Status::NotSignedIn, {});
  std::vector<games::SavedGameMeta> list;
  Status s = saves_.List(list);
  done(s, list);
}

void LocalGamesService::OpenSavedGame(const std::string& name, std::function<void(Status, games::SavedGameMeta)> done) {
  if (!player_) return done(Status::NotSignedIn, {});
  games::SavedGameMeta meta;
  Status s = saves_.Open(name, meta);
  done(s, meta);
}

void LocalGamesService::CommitSavedGame(const games::SavedGameMeta& game, const std::vector<uint8_t>& contents,
                                        const games::SavedGameChange& change,
                                        std::function<void(Status, games::SavedGameMeta)> done) {
  if (!player_) return done(Status::NotSignedIn, game);
  SaveFolder::Version v;
  v.meta = game;
  v.meta.description = change.description;
  v.meta.playedMillis = change.playedMillis;
  // The write time comes from this service's clock, replacing whatever the caller's meta held.
  v.meta.writtenAt = now();
  v.contents = contents;
  v.cover = change.coverPng;
  games::SavedGameMeta written;
  Status s = saves_.Write(v, written);
  // On failure the caller gets its own meta back, unchanged.
  done(s, s == Status::Success ? written : game);
}

void LocalGamesService::ReadSavedGame(const games::SavedGameMeta& game,
                                      std::function<void(Status, std::vector<uint8_t>)> done) {
  if (!player_) return done(Status::NotSignedIn, {});
  SaveFolder::Version v;
  Status s = saves_.Read(game.handle, v);
  // A game opened but never written reads as no bytes.
  if (s == Status::NotFound && game.writtenAt == 0) return done(Status::Success, {});
  done(s, s == Status::Success ? v.contents : std::vector<uint8_t>{});
}

void LocalGamesService::DeleteSavedGame(const std::string& name, std::function<void(Status)> done) {
  if (!player_) return done(Status::NotSignedIn);
  done(saves_.Remove(name));
}

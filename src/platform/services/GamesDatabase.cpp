/*
 * Keeps players, achievements, best scores and a small key/value table in SQLite. Open comes
 * first: it checks the file, sets the connection up and lets Migrate create the tables. Row writes
 * run as a Stmt inside InTransaction, where a body that returns false undoes its work. Who is
 * signed in, and who was last, are player ids kept as text in the state table. Failures reach the
 * caller as false, nullopt or an empty result.
 */
#include "platform/services/GamesDatabase.h"

#include <sqlite3.h>

#include <system_error>

#include "platform/engine/Log.h"

namespace {

// A prepared statement that finalises itself.
class Stmt {
 public:
  // A failed prepare is logged and leaves s_ null. Bind then does nothing and Step returns an
  // error, so callers need to check only Step.
  Stmt(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &s_, nullptr) != SQLITE_OK) {
      Log::Warn(std::string("games database: ") + sqlite3_errmsg(db));
      s_ = nullptr;
    }
  }
  ~Stmt() { sqlite3_finalize(s_); }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  bool ok() const { return s_ != nullptr; }
  // Parameters count from 1, while the columns read by Int, Text and IsNull count from 0.
  // Returning the statement allows chained calls.
  Stmt& Bind(int i, int64_t v) {
    if (s_) sqlite3_bind_int64(s_, i, v);
    return *this;
  }
  Stmt& Bind(int i, const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the string may be gone before Step.
    if (s_) sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Stmt& BindNull(int i) {
    if (s_) sqlite3_bind_null(s_, i);
    return *this;
  }
  /// SQLITE_ROW, SQLITE_DONE or an error code.
  int Step() { return s_ ? sqlite3_step(s_) : SQLITE_ERROR; }
  // Column readers are for use after Step has returned SQLITE_ROW.
  int64_t Int(int col) { return sqlite3_column_int64(s_, col); }
  std::string Text(int col) {
    const unsigned char* t = sqlite3_column_text(s_, col);
    // The text is fetched before its length, so the length is that of the UTF-8 form. NULL reads
    // as "".
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(s_, col))) : "";
  }
  bool IsNull(int col) { return sqlite3_column_type(s_, col) == SQLITE_NULL; }

 private:
  sqlite3_stmt* s_ = nullptr;
};

// Runs `body` inside one transaction; rolls back when it returns false.
template <class F>
bool InTransaction(sqlite3* db, F body) {
  // IMMEDIATE takes the write lock at the start, so waiting for another writer happens here and
  // not halfway through the body. A null db fails at once, which spares the writers their own
  // check.
  if (!db || sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
  // Statements declared in the body are finalised before COMMIT. A failed COMMIT is rolled back
  // too, or the connection could stay inside the transaction and refuse the next BEGIN.
  if (!body() || sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }
  return true;
}

// The paired primary keys allow one row per player and achievement, and per player and board; the
// ON CONFLICT clauses in Unlock and SubmitScore depend on them.
const char* kSchema =
    "CREATE TABLE players(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, created_at INTEGER NOT NULL);"
    "CREATE TABLE achievements(player_id INTEGER NOT NULL REFERENCES players(id), id TEXT NOT NULL,"
    "  unlocked_at INTEGER NOT NULL, PRIMARY KEY(player_id, id));"
    "CREATE TABLE scores(player_id INTEGER NOT NULL REFERENCES players(id), board TEXT NOT NULL,"
    "  score INTEGER NOT NULL, at INTEGER NOT NULL, PRIMARY KEY(player_id, board));"
    "CREATE TABLE state(key TEXT PRIMARY KEY, value TEXT);";

}  // namespace

GamesDatabase::~GamesDatabase() { Close(); }

void GamesDatabase::Close() {
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool GamesDatabase::Exec(const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) == SQLITE_OK) return true;
  Log::Warn(std::string("games database: ") + (err ? err : "failed"));
  // SQLite allocated the message, so SQLite must free it.
  sqlite3_free(err);
  return false;
}

// A new file reads version 0 and gets the tables; a matching version needs no work.
bool GamesDatabase::Migrate() {
  Stmt v(db_, "PRAGMA user_version");
  if (v.Step() != SQLITE_ROW) return false;
  const int64_t version = v.Int(0);
  if (version == kSchemaVersion) return true;
  if (version > kSchemaVersion) {
    Log::Warn("games database: made by a newer version of the game (schema " + std::to_string(version) + "); left as it is");
    return false;
  }
  // The version is set in the same transaction as the tables, so an interrupted run leaves 0 and
  // the next Open starts over.
  return InTransaction(db_, [&] { return Exec(kSchema) && Exec("PRAGMA user_version = 1"); });
}

// Makes at most two attempts: one on the file as found, one on a fresh file after the damaged one
// is moved aside.
games::Status GamesDatabase::Open(const std::filesystem::path& file) {
  Close();
  for (int attempt = 0; attempt < 2; ++attempt) {
    // A failed open can still leave a handle, which is why the failure path reads its message and
    // then calls Close.
    int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
    bool readable = rc == SQLITE_OK;
    if (readable) {
      sqlite3_busy_timeout(db_, 2000);
      // A damaged file opens fine and fails its first read.
      Stmt check(db_, "PRAGMA quick_check");
      readable = check.Step() == SQLITE_ROW && check.Text(0) == "ok";
    }
    if (readable) {
      readable = Exec("PRAGMA journal_mode = WAL") && Exec("PRAGMA foreign_keys = ON");
      // The file reads well but its schema cannot be used, so it stays in place and is not treated
      // as damaged.
      if (readable && !Migrate()) {
        Close();
        return games::Status::DatabaseError;
      }
    }
    if (readable) return games::Status::Success;
    Log::Warn("games database: " + file.string() + " does not read (" + (db_ ? sqlite3_errmsg(db_) : "no handle") + ")");
    Close();
    if (attempt == 1) break;
    // Keep the damaged file for the player and start afresh beside it.
    std::error_code ec;
    std::filesystem::path aside = file;
    aside += ".damaged";
    std::filesystem::rename(file, aside, ec);
    // The write-ahead log belongs to the damaged file and must not be left to be picked up by the
    // new one. These files are often absent, so errors here do not count.
    for (const char* extra : {"-wal", "-shm"}) {
      std::filesystem::path side = file;
      side += extra;
      std::filesystem::path sideAside = aside;
      sideAside += extra;
      std::error_code ignored;
      std::filesystem::rename(side, sideAside, ignored);
    }
    if (ec) {
      Log::Warn("games database: cannot move the damaged file aside: " + ec.message());
      break;
    }
    Log::Warn("games database: damaged file kept as " + aside.string() + "; starting a new one");
  }
  return games::Status::DatabaseError;
}

// A missing key and a stored NULL both give nullopt; signing out stores NULL.
std::optional<std::string> GamesDatabase::State(const std::string& key) {
  Stmt s(db_, "SELECT value FROM state WHERE key = ?1");
  s.Bind(1, key);
  if (s.Step() != SQLITE_ROW || s.IsNull(0)) return std::nullopt;
  return s.Text(0);
}

bool GamesDatabase::SetState(const std::string& key, const std::optional<std::string>& value) {
  return InTransaction(db_, [&] {
    Stmt s(db_, "INSERT INTO state(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    s.Bind(1, key);
    if (value)
      s.Bind(2, *value);
    else
      s.BindNull(2);
    return s.Step() == SQLITE_DONE;
  });
}

// The insert does nothing for a known name and still ends in SQLITE_DONE, so the lookup serves new
// and old players alike.
std::optional<int64_t> GamesDatabase::PlayerId(const std::string& name) {
  std::optional<int64_t> id;
  bool ok = InTransaction(db_, [&] {
    Stmt add(db_, "INSERT INTO players(name, created_at) VALUES(?1, strftime('%s','now')) ON CONFLICT(name) DO NOTHING");
    add.Bind(1, name);
    if (add.Step() != SQLITE_DONE) return false;
    Stmt find(db_, "SELECT id FROM players WHERE name = ?1");
    find.Bind(1, name);
    if (find.Step() != SQLITE_ROW) return false;
    id = find.Int(0);
    return true;
  });
  // An id whose transaction did not commit is not handed out.
  return ok ? id : std::nullopt;
}

std::optional<int64_t> GamesDatabase::CurrentPlayer() {
  if (!db_) return std::nullopt;
  auto v = State("current_player");
  if (!v) return std::nullopt;
  // The stored id is checked against players, so one without a profile counts as nobody.
  Stmt s(db_, "SELECT id FROM players WHERE id = ?1");
  // The leading 0 keeps stoll from throwing on text without digits: "12" gives 12, "abc" gives 0.
  s.Bind(1, std::stoll("0" + *v));
  if (s.Step() != SQLITE_ROW) return std::nullopt;
  return s.Int(0);
}

std::string GamesDatabase::PlayerNameOf(int64_t player) {
  if (!db_) return "";
  Stmt s(db_, "SELECT name FROM players WHERE id = ?1");
  s.Bind(1, player);
  return s.Step() == SQLITE_ROW ? s.Text(0) : "";
}

std::string GamesDatabase::LastPlayerName() {
  if (!db_) return "";
  auto v = State("last_player");
  return v ? PlayerNameOf(std::stoll("0" + *v)) : "";
}

bool GamesDatabase::SetCurrentPlayer(std::optional<int64_t> player) {
  if (!db_) return false;
  std::optional<std::string> v;
  if (player) v = std::to_string(*player);
  if (!SetState("current_player", v)) return false;
  // Signing out leaves last_player alone, so the name can be offered again.
  return !player || SetState("last_player", v);
}

// A repeated unlock also returns true, since the skipped insert ends in SQLITE_DONE.
bool GamesDatabase::Unlock(int64_t player, const std::string& id, int64_t now) {
  return InTransaction(db_, [&] {
    Stmt s(db_, "INSERT INTO achievements(player_id, id, unlocked_at) VALUES(?1, ?2, ?3) ON CONFLICT DO NOTHING");
    s.Bind(1, player).Bind(2, id).Bind(3, now);
    return s.Step() == SQLITE_DONE;
  });
}

std::vector<games::Achievement> GamesDatabase::Achievements(int64_t player) {
  std::vector<games::Achievement> list;
  if (!db_) return list;
  Stmt s(db_, "SELECT id, unlocked_at FROM achievements WHERE player_id = ?1 ORDER BY unlocked_at, id");
  s.Bind(1, player);
  while (s.Step() == SQLITE_ROW) list.push_back({s.Text(0), true, s.Int(1)});
  return list;
}

// With 500 stored, 400 or another 500 changes nothing and still returns true; 600 replaces both
// score and time.
bool GamesDatabase::SubmitScore(int64_t player, const std::string& board, int64_t score, int64_t now) {
  return InTransaction(db_, [&] {
    Stmt s(db_,
           "INSERT INTO scores(player_id, board, score, at) VALUES(?1, ?2, ?3, ?4) "
           "ON CONFLICT(player_id, board) DO UPDATE SET score = excluded.score, at = excluded.at "
           "WHERE excluded.score > scores.score");
    s.Bind(1, player).Bind(2, board).Bind(3, score).Bind(4, now);
    return s.Step() == SQLITE_DONE;
  });
}

std::vector<games::LeaderboardEntry> GamesDatabase::Leaderboard(const std::string& board, int maxRows,
                                                                std::optional<int64_t> self) {
  std::vector<games::LeaderboardEntry> rows;
  // SQLite takes a negative LIMIT as no limit, so such values stop here.
  if (!db_ || maxRows <= 0) return rows;
  // Scores 90, 80, 80, 70 rank 1, 2, 2, 4.
  Stmt s(db_,
         "SELECT RANK() OVER (ORDER BY s.score DESC), p.name, s.score, p.id FROM scores s "
         "JOIN players p ON p.id = s.player_id WHERE s.board = ?1 ORDER BY s.score DESC, s.at, p.id LIMIT ?2");
  s.Bind(1, board).Bind(2, maxRows);
  while (s.Step() == SQLITE_ROW)
    rows.push_back({static_cast<int>(s.Int(0)), s.Text(1), s.Int(2), self && *self == s.Int(3)});
  return rows;
}

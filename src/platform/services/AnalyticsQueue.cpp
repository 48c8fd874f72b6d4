/*
 * Stores event bodies as rows of an SQLite table, ordered by a growing id. The constructor opens
 * the file and makes the table when needed; if that fails the handle is null, and later calls
 * return false, zero or an empty list. Adding and removing each run in one transaction that is
 * rolled back on failure. A sender can therefore peek at rows, send them, and remove them by id
 * once they have arrived.
 */
#include "platform/services/AnalyticsQueue.h"

#include <sqlite3.h>

#include "platform/engine/Log.h"

AnalyticsQueue::AnalyticsQueue(const std::filesystem::path& file, size_t maxRows) : maxRows_(maxRows) {
  std::error_code ec;
  // An error here is not reported by itself; the open below fails and logs it if the folder is
  // really missing.
  std::filesystem::create_directories(file.parent_path(), ec);
  // NOMUTEX leaves out the connection's own lock, so one queue must not be used from two threads
  // at the same time.
  if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    Log::Warn("analytics queue: cannot open " + file.string() + ": " + (db_ ? sqlite3_errmsg(db_) : "no memory"));
    // SQLite usually hands back a handle even when opening fails, and it has to be closed; closing
    // null does nothing.
    sqlite3_close(db_);
    db_ = nullptr;
    return;
  }
  sqlite3_busy_timeout(db_, 200);
  Exec("PRAGMA journal_mode=WAL");
  Exec("PRAGMA synchronous=NORMAL");
  int version = SchemaVersion();
  if (version > kSchemaVersion) {
    // Written by a newer game: leave it alone rather than guess at its tables.
    Log::Warn("analytics queue: schema " + std::to_string(version) + " is newer than this game's; not used");
    sqlite3_close(db_);
    db_ = nullptr;
    return;
  }
  if (version < 1) {
    // A new database reports version 0. The table and the version number are committed together,
    // so an interrupted first start leaves both or neither and can simply be repeated.
    bool made = Exec("BEGIN IMMEDIATE") &&
                Exec("CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY AUTOINCREMENT, body TEXT NOT NULL, "
                     "created INTEGER NOT NULL DEFAULT (strftime('%s','now')))") &&
                Exec("PRAGMA user_version=1") && Exec("COMMIT");
    if (!made) {
      Exec("ROLLBACK");
      sqlite3_close(db_);
      db_ = nullptr;
    }
  }
}

AnalyticsQueue::~AnalyticsQueue() {
  if (db_) sqlite3_close(db_);
}

bool AnalyticsQueue::Exec(const char* sql) const {
  char* err = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) == SQLITE_OK) return true;
  Log::Warn(std::string("analytics queue: ") + (err ? err : "error"));
  sqlite3_free(err);
  return false;
}

int AnalyticsQueue::SchemaVersion() const {
  if (!db_) return 0;
  sqlite3_stmt* st = nullptr;
  int v = 0;
  if (sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    v = sqlite3_column_int(st, 0);
  sqlite3_finalize(st);
  return v;
}

bool AnalyticsQueue::Push(const std::string& body) {
  if (!db_ || !Exec("BEGIN IMMEDIATE")) return false;
  sqlite3_stmt* st = nullptr;
  bool ok = sqlite3_prepare_v2(db_, "INSERT INTO events (body) VALUES (?1)", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_bind_text(st, 1, body.data(), static_cast<int>(body.size()), SQLITE_TRANSIENT) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_DONE;
  sqlite3_finalize(st);
  if (ok) {
    st = nullptr;
    // Keep the newest maxRows events.
    ok = sqlite3_prepare_v2(db_, "DELETE FROM events WHERE id <= (SELECT MAX(id) FROM events) - ?1", -1, &st, nullptr) == SQLITE_OK &&
         sqlite3_bind_int64(st, 1, static_cast<sqlite3_int64>(maxRows_)) == SQLITE_OK && sqlite3_step(st) == SQLITE_DONE;
    sqlite3_finalize(st);
  }
  if (ok && Exec("COMMIT")) return true;
  Exec("ROLLBACK");
  return false;
}

std::vector<AnalyticsQueue::Row> AnalyticsQueue::Peek(int n) const {
  std::vector<Row> rows;
  if (!db_) return rows;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT id, body FROM events ORDER BY id LIMIT ?1", -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_bind_int(st, 1, n) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
      rows.push_back(Row{sqlite3_column_int64(st, 0), text ? text : ""});
    }
  }
  sqlite3_finalize(st);
  return rows;
}

bool AnalyticsQueue::Remove(const std::vector<int64_t>& ids) {
  if (!db_ || !Exec("BEGIN IMMEDIATE")) return false;
  sqlite3_stmt* st = nullptr;
  bool ok = sqlite3_prepare_v2(db_, "DELETE FROM events WHERE id = ?1", -1, &st, nullptr) == SQLITE_OK;
  for (size_t i = 0; ok && i < ids.size(); ++i) {
    // Deleting an id that has no row still ends in SQLITE_DONE, so unknown or repeated ids do not
    // fail the batch.
    ok = sqlite3_bind_int64(st, 1, ids[i]) == SQLITE_OK && sqlite3_step(st) == SQLITE_DONE;
    // The statement must be reset before the next id can be bound to it.
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  if (ok && Exec("COMMIT")) return true;
  Exec("ROLLBACK");
  return false;
}

size_t AnalyticsQueue::Count() const {
  if (!db_) return 0;
  sqlite3_stmt* st = nullptr;
  size_t n = 0;
  if (sqlite3_prepare_v2(db_, "SELECT COUNT(*) FROM events", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    n = static_cast<size_t>(sqlite3_column_int64(st, 0));
  sqlite3_finalize(st);
  return n;
}

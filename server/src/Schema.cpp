/*
 * Holds the table definitions both databases share and picks the store for an address. The SQL
 * carries placeholders in braces, which Dialect turns into the types of one database when a store
 * applies a migration.
 */
#include "Store.h"

#include "SqliteStore.h"
#include "PgStore.h"

namespace lserver {

const std::vector<Migration>& Migrations() {
    // Migrate skips versions at or below the recorded one, so an edit to an entry never reaches a
    // database that already has it; a change needs a new entry with a higher version.
    static const std::vector<Migration> list = {
        {1, R"(
CREATE TABLE players (
  id {ID},
  name TEXT NOT NULL,
  token_hash TEXT NOT NULL UNIQUE,
  created_at {BIGINT} NOT NULL
);
CREATE TABLE achievements (
  player_id {BIGINT} NOT NULL REFERENCES players(id),
  achievement TEXT NOT NULL,
  unlocked_at {BIGINT} NOT NULL,
  PRIMARY KEY (player_id, achievement)
);
CREATE TABLE leaderboard (
  player_id {BIGINT} PRIMARY KEY REFERENCES players(id),
  level INTEGER NOT NULL,
  reached_at {BIGINT} NOT NULL
);
CREATE INDEX leaderboard_order ON leaderboard (level DESC, reached_at, player_id);
CREATE TABLE saves (
  player_id {BIGINT} NOT NULL REFERENCES players(id),
  name TEXT NOT NULL,
  description TEXT NOT NULL,
  contents {BLOB} NOT NULL,
  cover {BLOB} NOT NULL,
  play_time_ms {BIGINT} NOT NULL,
  written_at {BIGINT} NOT NULL,
  PRIMARY KEY (player_id, name)
);
CREATE TABLE events (
  seq {ID},
  event_id TEXT NOT NULL UNIQUE,
  body TEXT NOT NULL,
  received_at {BIGINT} NOT NULL
);
CREATE TABLE documents (
  doc_key TEXT PRIMARY KEY,
  value TEXT NOT NULL
);
CREATE TABLE pictures (
  name TEXT PRIMARY KEY,
  content_type TEXT NOT NULL,
  bytes {BLOB} NOT NULL
);
)"},
    };
    return list;
}

std::string Dialect(const std::string& sql, bool postgres) {
    std::string out = sql;
    auto replace = [&out](const std::string& from, const std::string& to) {
        // The search resumes after the inserted text, so a replacement is never scanned again.
        for (size_t at = out.find(from); at != std::string::npos; at = out.find(from, at + to.size()))
            out.replace(at, from.size(), to);
    };
    replace("{ID}", postgres ? "BIGSERIAL PRIMARY KEY" : "INTEGER PRIMARY KEY AUTOINCREMENT");
    replace("{BLOB}", postgres ? "BYTEA" : "BLOB");
    replace("{BIGINT}", postgres ? "BIGINT" : "INTEGER");
    return out;
}

std::unique_ptr<Store> OpenStore(const std::string& url, int connections) {
    // Tested first, so a file path with an equals sign still goes to SQLite. "sqlite:game.db"
    // gives the path "game.db".
    if (url.rfind("sqlite:", 0) == 0) return std::make_unique<SqliteStore>(url.substr(7), connections);
    if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0 ||
        url.find('=') != std::string::npos)
        return std::make_unique<PgStore>(url, connections);
    throw StoreError("unknown database address (want sqlite:PATH or a PostgreSQL connection text)");
}

}  // namespace lserver

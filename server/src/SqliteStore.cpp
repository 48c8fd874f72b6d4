#include "SqliteStore.h"

#include <sqlite3.h>

#include <chrono>
#include <mutex>

namespace lserver {
namespace {

int64_t NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch()).count();
}

void Check(sqlite3* db, int rc, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw StoreError(std::string(what) + ": " + sqlite3_errmsg(db));
}

// One prepared statement with its bound values; finalised when it goes.
class Stmt {
public:
    Stmt(sqlite3* db, const char* sql) : db_(db) {
        Check(db_, sqlite3_prepare_v2(db_, sql, -1, &stmt_, nullptr), "prepare");
    }
    ~Stmt() { sqlite3_finalize(stmt_); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    Stmt& Bind(int i, int64_t v) {
        Check(db_, sqlite3_bind_int64(stmt_, i, v), "bind");
        return *this;
    }
    Stmt& Bind(int i, const std::string& v) {
        Check(db_, sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT), "bind");
        return *this;
    }
    Stmt& BindBlob(int i, const std::string& v) {
        Check(db_, sqlite3_bind_blob(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT), "bind");
        return *this;
    }
    // True while a row is there.
    bool Step() {
        int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        Check(db_, rc, "step");
        return false;
    }
    void Reset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    int64_t Int(int col) { return sqlite3_column_int64(stmt_, col); }
    std::string Text(int col) {
        auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, col));
        return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, col))) : std::string();
    }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

void Exec(sqlite3* db, const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::string message = err ? err : "unknown";
        sqlite3_free(err);
        throw StoreError("sqlite: " + message);
    }
}

// A write transaction: BEGIN IMMEDIATE takes the write lock up front, so two writers never
// deadlock upgrading a read lock; rolled back unless committed.
class Tx {
public:
    // Writers of this process queue on a mutex rather than in SQLite's busy handler, whose
    // growing sleeps would stretch the slowest answers; other processes still meet the
    // busy handler.
    Tx(sqlite3* db, std::mutex& writer) : db_(db), lock_(writer) { Exec(db_, "BEGIN IMMEDIATE"); }
    ~Tx() {
        if (!done_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void Commit() {
        Exec(db_, "COMMIT");
        done_ = true;
    }

private:
    sqlite3* db_;
    std::lock_guard<std::mutex> lock_;
    bool done_ = false;
};

}  // namespace

class SqliteStore::Lease {
public:
    explicit Lease(SqliteStore& s) : store_(s) {
        std::unique_lock lock(store_.mutex_);
        store_.available_.wait(lock, [&] { return !store_.free_.empty(); });
        db_ = store_.free_.back();
        store_.free_.pop_back();
    }
    ~Lease() {
        {
            std::lock_guard lock(store_.mutex_);
            store_.free_.push_back(db_);
        }
        store_.available_.notify_one();
    }
    sqlite3* get() const { return db_; }

private:
    SqliteStore& store_;
    sqlite3* db_ = nullptr;
};

SqliteStore::SqliteStore(const std::string& path, int connections) {
    if (path.empty()) throw StoreError("sqlite: no file named");
    for (int i = 0; i < std::max(1, connections); ++i) {
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(path.c_str(), &db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            std::string message = db ? sqlite3_errmsg(db) : "out of memory";
            sqlite3_close(db);
            for (auto* d : all_) sqlite3_close(d);
            throw StoreError("sqlite: cannot open the database: " + message);
        }
        sqlite3_busy_timeout(db, 10000);
        all_.push_back(db);
        free_.push_back(db);
    }
    // WAL lets readers go on while one writer commits; NORMAL keeps every commit through a
    // killed process (the WAL is synced at checkpoints).
    Exec(all_.front(), "PRAGMA journal_mode=WAL");
    for (auto* db : all_) Exec(db, "PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON");
}

SqliteStore::~SqliteStore() {
    for (auto* db : all_) sqlite3_close(db);
}

void SqliteStore::Migrate() {
    Lease l(*this);
    Tx tx(l.get(), writer_);
    Exec(l.get(), "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    int current = 0;
    {
        Stmt s(l.get(), "SELECT COALESCE(MAX(version), 0) FROM schema_version");
        if (s.Step()) current = static_cast<int>(s.Int(0));
    }
    for (const auto& m : Migrations()) {
        if (m.version <= current) continue;
        Exec(l.get(), Dialect(m.sql, false));
        Stmt(l.get(), "INSERT INTO schema_version (version) VALUES (?)").Bind(1, m.version).Step();
    }
    tx.Commit();
}

int SqliteStore::SchemaVersion() {
    Lease l(*this);
    Stmt s(l.get(), "SELECT COALESCE(MAX(version), 0) FROM schema_version");
    return s.Step() ? static_cast<int>(s.Int(0)) : 0;
}

int64_t SqliteStore::CreatePlayer(const std::string& name, const std::string& tokenHash) {
    Lease l(*this);
    Tx tx(l.get(), writer_);
    Stmt(l.get(), "INSERT INTO players (name, token_hash, created_at) VALUES (?, ?, ?)")
        .Bind(1, name).Bind(2, tokenHash).Bind(3, NowSeconds()).Step();
    int64_t id = sqlite3_last_insert_rowid(l.get());
    tx.Commit();
    return id;
}

std::optional<Player> SqliteStore::PlayerByTokenHash(const std::string& tokenHash) {
    Lease l(*this);
    Stmt s(l.get(), "SELECT id, name, created_at FROM players WHERE token_hash = ?");
    s.Bind(1, tokenHash);
    if (!s.Step()) return std::nullopt;
    return Player{s.Int(0), s.Text(1), s.Int(2)};
}

std::vector<Player> SqliteStore::ListPlayers() {
    Lease l(*this);
    Stmt s(l.get(), "SELECT id, name, created_at FROM players ORDER BY id");
    std::vector<Player> out;
    while (s.Step()) out.push_back({s.Int(0), s.Text(1), s.Int(2)});
    return out;
}

bool SqliteStore::UnlockAchievement(int64_t playerId, const std::string& achievement) {
    Lease l(*this);
    Tx tx(l.get(), writer_);
    Stmt(l.get(), "INSERT INTO achievements (player_id, achievement, unlocked_at) VALUES (?, ?, ?) "
                  "ON CONFLICT DO NOTHING")
        .Bind(1, playerId).Bind(2, achievement).Bind(3, NowSeconds()).Step();
    bool added = sqlite3_changes(l.get()) > 0;
    tx.Commit();
    return added;
}

std::vector<std::string> SqliteStore::Achievements(int64_t playerId) {
    Lease l(*this);
    Stmt s(l.get(), "SELECT achievement FROM achievements WHERE player_id = ? ORDER BY achievement");
    s.Bind(1, playerId);
    std::vector<std::string> out;
    while (s.Step()) out.push_back(s.Text(0));
    return out;
}

int SqliteStore::SubmitLevel(int64_t playerId, int level) {
    Lease l(*this);
    Tx tx(l.get(), writer_);
    Stmt(l.get(), "INSERT INTO leaderboard (player_id, level, reached_at) VALUES (?, ?, ?) "
                  "ON CONFLICT (player_id) DO UPDATE SET level = excluded.level, reached_at = excluded.reached_at "
                  "WHERE excluded.level > leaderboard.level")
        .Bind(1, playerId).Bind(2, level).Bind(3, NowSeconds()).Step();
    Stmt s(l.get(), "SELECT level FROM leaderboard WHERE player_id = ?");
    s.Bind(1, playerId);
    int stored = s.Step() ? static_cast<int>(s.Int(0)) : level;
    tx.Commit();
    return stored;
}

namespace {
// Rows in leaderboard order from `offset`; ranks follow that order.
std::vector<LeaderboardRow> Rows(sqlite3* db, int64_t offset, int count) {
    Stmt s(db, "SELECT l.player_id, p.name, l.level FROM leaderboard l JOIN players p ON p.id = l.player_id "
               "ORDER BY l.level DESC, l.reached_at, l.player_id LIMIT ? OFFSET ?");
    s.Bind(1, count).Bind(2, offset);
    std::vector<LeaderboardRow> out;
    int64_t rank = offset;
    while (s.Step()) out.push_back({++rank, s.Int(0), s.Text(1), static_cast<int>(s.Int(2))});
    return out;
}
}  // namespace

std::vector<LeaderboardRow> SqliteStore::Top(int count) {
    Lease l(*this);
    return Rows(l.get(), 0, count);
}

std::vector<LeaderboardRow> SqliteStore::Around(int64_t playerId, int radius) {
    Lease l(*this);
    // One read transaction so the position and the rows come from the same snapshot.
    Exec(l.get(), "BEGIN");
    std::vector<LeaderboardRow> out;
    try {
        Stmt me(l.get(), "SELECT level, reached_at FROM leaderboard WHERE player_id = ?");
        me.Bind(1, playerId);
        if (me.Step()) {
            int64_t level = me.Int(0), at = me.Int(1);
            Stmt before(l.get(), "SELECT COUNT(*) FROM leaderboard WHERE level > ? OR (level = ? AND "
                                 "(reached_at < ? OR (reached_at = ? AND player_id < ?)))");
            before.Bind(1, level).Bind(2, level).Bind(3, at).Bind(4, at).Bind(5, playerId);
            before.Step();
            int64_t position = before.Int(0);
            int64_t from = std::max<int64_t>(0, position - radius);
            out = Rows(l.get(), from, static_cast<int>(position - from + radius + 1));
        }
    } catch (...) {
        sqlite3_exec(l.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    Exec(l.get(), "COMMIT");
    return out;
}

std::pair<SavedGame, bool> SqliteStore::PutSave(int64_t playerId, const SavedGame& game) {
    Lease l(*this);
    Tx tx(l.get(), writer_);
    Stmt(l.get(), "INSERT INTO saves (player_id, name, description, contents, cover, play_time_ms, written_at) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (player_id, name) DO UPDATE SET "
                  "description = excluded.description, contents = excluded.contents, cover = excluded.cover, "
                  "play_time_ms = excluded.play_time_ms, written_at = excluded.written_at "
                  "WHERE excluded.play_time_ms >= saves.play_time_ms")
        .Bind(1, playerId).Bind(2, game.name).Bind(3, game.description).BindBlob(4, game.contents)
        .BindBlob(5, game.cover).Bind(6, game.playTimeMs).Bind(7, game.writtenAt).Step();
    bool took = sqlite3_changes(l.get()) > 0;
    Stmt s(l.get(), "SELECT name, description, contents, cover, play_time_ms, written_at FROM saves "
                    "WHERE player_id = ? AND name = ?");
    s.Bind(1, playerId).Bind(2, game.name);
    SavedGame kept;
    if (s.Step()) kept = {s.Text(0), s.Text(1), s.Text(2), s.Text(3), s.Int(4), s.Int(5)};
    tx.Commit();
    return {kept, took};
}

std::optional<SavedGame> SqliteStore::GetSave(int64_t playerId, const std::string& name) {
    Lease l(*this);
    Stmt s(l.get(), "SELECT name, description, contents, cover, play_time_ms, written_at FROM saves "
                    "WHERE player_id = ? AND name = ?");
    s.Bind(1, playerId).Bind(2, name);
    if (!s.Step()) return std::nullopt;
    return SavedGame{s.Text(0), s.Text(1), s.Text(2), s.Text(3), s.Int(4), s.Int(5)};
}

std::vector<SavedGameInfo> SqliteStore::ListSaves(int64_t playerId) {
    Lease l(*this);
    Stmt s(l.get(), "SELECT name, description, play_time_ms, written_at, LENGTH(contents) FROM saves "
                    "WHERE player_id = ? ORDER BY written_at DESC, name");
    s.Bind(1, playerId);
    std::vector<SavedGameInfo> out;
    while (s.Step()) out.push_back({s.Text(0), s.Text(1), s.Int(2), s.Int(3), s.Int(4)});
    return out;
}

bool SqliteStore::DeleteSave(int64_t playerId, const std::string& name) {
    Lease l(*this);
    Tx tx(l.get(), writer_);
    Stmt(l.get(), "DELETE FROM saves WHERE player_id = ? AND name = ?").Bind(1, playerId).Bind(2, name).Step();
    bool gone = sqlite3_changes(l.get()) > 0;
    tx.Commit();
    return gone;
}

int SqliteStore::CountSaves(int64_t playerId) {
    Lease l(*this);
    Stmt s(l.get(), "SELECT COUNT(*) FROM saves WHERE player_id = ?");
    s.Bind(1, playerId);
    return s.Step() ? static_cast<int>(s.Int(0)) : 0;
}

int SqliteStore::AddEvents(const std::vector<std::pair<std::string, std::string>>& idAndJson) {
    Lease l(*this);
    Tx tx(l.get(), writer_);
    int stored = 0;
    Stmt s(l.get(), "INSERT INTO events (event_id, body, received_at) VALUES (?, ?, ?) ON CONFLICT DO NOTHING");
    const int64_t now = NowSeconds();
    for (const auto& [id, json] : idAndJson) {
        s.Reset();
        s.Bind(1, id).Bind(2, json).Bind(3, now).Step();
        stored += sqlite3_changes(l.get());
    }
    tx.Commit();
    return stored;
}

std::vector<StoredEvent> SqliteStore::Events(int64_t afterSeq, int limit) {
    Lease l(*this);
    Stmt s(l.get(), "SELECT seq, event_id, body, received_at FROM events WHERE seq > ? ORDER BY seq LIMIT ?");
    s.Bind(1, afterSeq).Bind(2, limit);
    std::vector<StoredEvent> out;
    while (s.Step()) out.push_back({s.Int(0), s.Text(1), s.Text(2), s.Int(3)});
    return out;
}

void SqliteStore::SetDocument(const std::string& key, const std::string& value) {
    Lease l(*this);
    Tx tx(l.get(), writer_);
    Stmt(l.get(), "INSERT INTO documents (doc_key, value) VALUES (?, ?) "
                  "ON CONFLICT (doc_key) DO UPDATE SET value = excluded.value")
        .Bind(1, key).Bind(2, value).Step();
    tx.Commit();
}

std::optional<std::string> SqliteStore::Document(const std::string& key) {
    Lease l(*this);
    Stmt s(l.get(), "SELECT value FROM documents WHERE doc_key = ?");
    s.Bind(1, key);
    if (!s.Step()) return std::nullopt;
    return s.Text(0);
}

void SqliteStore::SetPicture(const std::string& name, const Picture& picture) {
    Lease l(*this);
    Tx tx(l.get(), writer_);
    Stmt(l.get(), "INSERT INTO pictures (name, content_type, bytes) VALUES (?, ?, ?) ON CONFLICT (name) DO UPDATE "
                  "SET content_type = excluded.content_type, bytes = excluded.bytes")
        .Bind(1, name).Bind(2, picture.contentType).BindBlob(3, picture.bytes).Step();
    tx.Commit();
}

std::optional<Picture> SqliteStore::GetPicture(const std::string& name) {
    Lease l(*this);
    Stmt s(l.get(), "SELECT content_type, bytes FROM pictures WHERE name = ?");
    s.Bind(1, name);
    if (!s.Step()) return std::nullopt;
    return Picture{s.Text(0), s.Text(1)};
}

}  // namespace lserver

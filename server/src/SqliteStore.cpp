/*
 * Keeps all game data in one SQLite file in WAL mode. Reads borrow a pooled connection through a
 * Lease and run on the caller's thread. Changes go through Write, which queues a closure and
 * blocks until the single writer thread has run it, grouped with others into one commit. A commit
 * reports the log's length to a hook, which can wake a second thread that copies the log back into
 * the main file. Migrate has to run before the other operations, because it creates their tables.
 */
#include "SqliteStore.h"

#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <type_traits>

namespace {
// Pages in the write-ahead log that wake the checkpointer (SQLite's own default threshold).
constexpr int kCheckpointPages = 1000;
}  // namespace

namespace lserver {
namespace {

int64_t NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch()).count();
}

// Accepts DONE and ROW as well as OK, so it fits after prepare, bind and step. Call it right after
// the failing call, since sqlite3_errmsg describes the connection's latest one.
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
        // The explicit size keeps zero bytes inside the text, and SQLITE_TRANSIENT makes SQLite
        // copy it, so the caller's string may go before Step. Parameters count from 1, columns
        // from 0.
        Check(db_, sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT), "bind");
        return *this;
    }
    // Stored as a BLOB, so LENGTH(contents) later counts bytes, not characters. An empty string
    // becomes a zero-length blob, which still satisfies NOT NULL.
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
    // A stepped statement must be reset before it takes new values. The result of sqlite3_reset is
    // ignored because it only repeats the last step's error, which Step has already thrown.
    void Reset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    int64_t Int(int col) { return sqlite3_column_int64(stmt_, col); }
    // Serves TEXT and BLOB columns alike. SQLite gives a null pointer for NULL and for a
    // zero-length blob; both become an empty string.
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
        // Copied first, because the next line frees SQLite's text.
        std::string message = err ? err : "unknown";
        sqlite3_free(err);
        throw StoreError("sqlite: " + message);
    }
}

}  // namespace

// Borrows one pooled connection for a scope. Readers declare it before their Stmt, so the
// statement is finalised before the connection goes back.
class SqliteStore::Lease {
public:
    explicit Lease(SqliteStore& s) : store_(s), db_(s.free_.Take()) {}
    ~Lease() { store_.free_.Return(db_); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    sqlite3* get() const { return db_; }

private:
    SqliteStore& store_;
    sqlite3* db_ = nullptr;
};

SqliteStore::SqliteStore(const std::string& path, int connections) {
    if (path.empty()) throw StoreError("sqlite: no file named");
    // The last two connections are the writer's and the checkpointer's own.
    for (int i = 0; i < std::max(1, connections) + 2; ++i) {
        sqlite3* db = nullptr;
        // NOMUTEX drops SQLite's own lock on the connection, so one thread at a time may use it;
        // the Lease and the two reserved connections keep to that.
        int rc = sqlite3_open_v2(path.c_str(), &db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            std::string message = db ? sqlite3_errmsg(db) : "out of memory";
            // A failed open usually still yields a handle that must be closed. The destructor does
            // not run when a constructor throws, so the earlier connections are closed here too.
            sqlite3_close(db);
            for (auto* d : all_) sqlite3_close(d);
            throw StoreError("sqlite: cannot open the database: " + message);
        }
        sqlite3_busy_timeout(db, 10000);
        all_.push_back(db);
    }
    // With connections = 4 there are six: 0 to 3 for readers, 4 for the writer, 5 for the
    // checkpointer. A count of zero or less still leaves one reader.
    checkpointDb_ = all_.back();
    writerDb_ = all_[all_.size() - 2];
    for (size_t i = 0; i + 2 < all_.size(); ++i) free_.Add(all_[i]);
    try {
        // WAL lets readers go on while one writer commits; NORMAL keeps every commit through a
        // killed process (the WAL is synced at checkpoints).
        Exec(all_.front(), "PRAGMA journal_mode=WAL");
        // WAL mode is recorded in the file, so setting it once is enough; these settings belong to
        // a connection and are repeated on each. The size limit is 64 MiB.
        for (auto* db : all_) Exec(db, "PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON; PRAGMA journal_size_limit=67108864");
    } catch (...) {
        for (auto* d : all_) sqlite3_close(d);
        throw;
    }
    // A hook of our own replaces SQLite's automatic checkpoint on commit.
    for (auto* db : all_) sqlite3_wal_hook(db, &SqliteStore::OnWalCommit, this);
    // The threads start last, since their loops use the connections set up above.
    checkpointer_ = std::thread([this] { CheckpointLoop(); });
    writer_ = std::thread([this] { WriterLoop(); });
}

SqliteStore::~SqliteStore() {
    {
        std::lock_guard lock(writeMutex_);
        writerStopping_ = true;
    }
    writeWake_.notify_one();
    // The writer empties its queue before it returns, and those commits still call OnWalCommit, so
    // the checkpointer is stopped only after this join.
    if (writer_.joinable()) writer_.join();
    {
        std::lock_guard lock(checkpointMutex_);
        stopping_ = true;
    }
    checkpointWake_.notify_one();
    if (checkpointer_.joinable()) checkpointer_.join();
    for (auto* db : all_) sqlite3_close(db);
}

// SQLite calls this on the committing thread. The page count covers the whole log, not just this
// commit, so it is stored rather than added. A result other than SQLITE_OK would come back as an
// error to the code that committed.
int SqliteStore::OnWalCommit(void* self, sqlite3*, const char*, int pages) {
    auto* store = static_cast<SqliteStore*>(self);
    bool wake;
    {
        std::lock_guard lock(store->checkpointMutex_);
        store->walPages_ = pages;
        wake = pages >= kCheckpointPages;
    }
    if (wake) store->checkpointWake_.notify_one();
    return SQLITE_OK;
}

// Wakes at 1000 pages, or after a second at the latest, so a short log is copied too when writes
// are rare.
void SqliteStore::CheckpointLoop() {
    std::unique_lock lock(checkpointMutex_);
    while (!stopping_) {
        checkpointWake_.wait_for(lock, std::chrono::seconds(1),
                                 [&] { return stopping_ || walPages_ >= kCheckpointPages; });
        if (stopping_) break;
        if (walPages_ == 0) continue;
        // Unlocked during the copy; otherwise a commit's hook would wait on this mutex until the
        // checkpoint ended.
        lock.unlock();
        // Passive: copies what no reader still needs, never waits for a writer or a reader.
        int logFrames = 0, copied = 0;
        int rc = sqlite3_wal_checkpoint_v2(checkpointDb_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
        lock.lock();
        // Only a complete copy clears the count. With 1200 frames in the log and 900 copied, it
        // stays set and the loop tries again.
        if (rc == SQLITE_OK && copied == logFrames) walPages_ = 0;
        // A checkpoint that could not finish (a reader in the way) is tried again shortly,
        // not after every commit.
        checkpointWake_.wait_for(lock, std::chrono::milliseconds(50), [&] { return stopping_; });
    }
}

// One queued change. It lives on the stack of the caller blocked in RunWrite, and the queue holds
// just a pointer. The caller reads error only after seeing done under writeMutex_.
struct SqliteStore::PendingWrite {
    std::function<void(sqlite3*)> op;
    std::exception_ptr error;
    bool done = false;
    std::condition_variable wake;
};

// Blocks until the batch holding this write has ended, then rethrows its error if there is one.
// Called from inside an op, it would leave the writer thread waiting for itself.
void SqliteStore::RunWrite(PendingWrite& write) {
    std::unique_lock lock(writeMutex_);
    if (writerStopping_) throw StoreError("sqlite: the store is closing");
    writes_.push_back(&write);
    // Waking the writer for the first entry is enough: it checks the queue before it sleeps, so it
    // finds later entries by itself.
    if (writes_.size() == 1) writeWake_.notify_one();
    write.wake.wait(lock, [&] { return write.done; });
    if (write.error) std::rethrow_exception(write.error);
}

template <class F>
auto SqliteStore::Write(F&& op) {
    using Result = decltype(op(static_cast<sqlite3*>(nullptr)));
    PendingWrite write;
    if constexpr (std::is_void_v<Result>) {
        // Capturing by reference works because RunWrite returns only after the op has finished.
        write.op = [&](sqlite3* db) { op(db); };
        RunWrite(write);
    } else {
        // The optional spares Result a default constructor. If the op or the commit fails,
        // RunWrite throws, so the value is read only once it is set and committed.
        std::optional<Result> result;
        write.op = [&](sqlite3* db) { result.emplace(op(db)); };
        RunWrite(write);
        return std::move(*result);
    }
}

// Many callers share the cost of one commit. Each write has its own savepoint, so a failing op is
// undone alone while the rest of the batch can still commit.
void SqliteStore::WriterLoop() {
    constexpr size_t kMostInOneCommit = 256;
    std::vector<PendingWrite*> batch;
    std::unique_lock lock(writeMutex_);
    for (;;) {
        writeWake_.wait(lock, [&] { return writerStopping_ || !writes_.empty(); });
        if (writes_.empty()) return;  // stopping, nothing left to do
        batch.clear();
        // Writes keep their arrival order. If 300 are waiting, 256 go into this commit and 44 wait
        // for the next.
        while (!writes_.empty() && batch.size() < kMostInOneCommit) {
            batch.push_back(writes_.front());
            writes_.pop_front();
        }
        // Callers can queue more writes while the SQL runs.
        lock.unlock();
        std::exception_ptr failed;
        try {
            // IMMEDIATE takes the write lock at once, so a busy database fails here, before an op
            // has run, and the whole batch gets that error.
            Exec(writerDb_, "BEGIN IMMEDIATE");
        } catch (...) {
            failed = std::current_exception();
        }
        if (!failed) {
            for (auto* w : batch) {
                try {
                    Exec(writerDb_, "SAVEPOINT one");
                    try {
                        w->op(writerDb_);
                        Exec(writerDb_, "RELEASE one");
                    } catch (...) {
                        w->error = std::current_exception();
                        // ROLLBACK TO undoes the changes but leaves the savepoint open; RELEASE
                        // then removes it before the next write opens its own.
                        sqlite3_exec(writerDb_, "ROLLBACK TO one; RELEASE one", nullptr, nullptr, nullptr);
                    }
                } catch (...) {
                    w->error = std::current_exception();
                }
            }
            try {
                Exec(writerDb_, "COMMIT");
            } catch (...) {
                failed = std::current_exception();
                sqlite3_exec(writerDb_, "ROLLBACK", nullptr, nullptr, nullptr);
            }
        }
        lock.lock();
        for (auto* w : batch) {
            // A write that failed by itself keeps its own error; the others get the one from BEGIN
            // or COMMIT.
            if (failed && !w->error) w->error = failed;
            w->done = true;
            // Notified while the lock is held, because a caller that sees done returns and
            // destroys this PendingWrite together with its condition variable.
            w->wake.notify_one();
        }
    }
}

// All steps form one write, so a failure undoes the schema changes and version rows of this call
// together. A repeated call finds the recorded version and skips what is done.
void SqliteStore::Migrate() {
    return Write([&](sqlite3* db) {
        Exec(db, "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
        int current = 0;
        {
            Stmt s(db, "SELECT COALESCE(MAX(version), 0) FROM schema_version");
            if (s.Step()) current = static_cast<int>(s.Int(0));
        }
        for (const auto& m : Migrations()) {
            if (m.version <= current) continue;
            Exec(db, Dialect(m.sql, false));
            Stmt(db, "INSERT INTO schema_version (version) VALUES (?)").Bind(1, m.version).Step();
        }
    });
}

// Needs the table Migrate creates; without it the prepare fails and throws.
int SqliteStore::SchemaVersion() {
    Lease l(*this);
    Stmt s(l.get(), "SELECT COALESCE(MAX(version), 0) FROM schema_version");
    return s.Step() ? static_cast<int>(s.Int(0)) : 0;
}

// A token hash already in use breaks the UNIQUE rule and throws. The last row id belongs to the
// connection, and only one op runs on it at a time, so it is this player's id.
int64_t SqliteStore::CreatePlayer(const std::string& name, const std::string& tokenHash) {
    return Write([&](sqlite3* db) {
        Stmt(db, "INSERT INTO players (name, token_hash, created_at) VALUES (?, ?, ?)")
            .Bind(1, name).Bind(2, tokenHash).Bind(3, NowSeconds()).Step();
        int64_t id = sqlite3_last_insert_rowid(db);
        return id;
    });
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

// True only when the row is new; a repeat inserts nothing and keeps the earlier unlocked_at.
bool SqliteStore::UnlockAchievement(int64_t playerId, const std::string& achievement) {
    return Write([&](sqlite3* db) {
        Stmt(db, "INSERT INTO achievements (player_id, achievement, unlocked_at) VALUES (?, ?, ?) "
                 "ON CONFLICT DO NOTHING")
            .Bind(1, playerId).Bind(2, achievement).Bind(3, NowSeconds()).Step();
        bool added = sqlite3_changes(db) > 0;
        return added;
    });
}

std::vector<std::string> SqliteStore::Achievements(int64_t playerId) {
    Lease l(*this);
    Stmt s(l.get(), "SELECT achievement FROM achievements WHERE player_id = ? ORDER BY achievement");
    s.Bind(1, playerId);
    std::vector<std::string> out;
    while (s.Step()) out.push_back(s.Text(0));
    return out;
}

// Returns the level now stored, which only rises. With 7 stored, submitting 5 returns 7 and
// submitting 9 returns 9; submitting 7 again keeps the old reached_at, and so the place among
// equals.
int SqliteStore::SubmitLevel(int64_t playerId, int level) {
    return Write([&](sqlite3* db) {
        Stmt(db, "INSERT INTO leaderboard (player_id, level, reached_at) VALUES (?, ?, ?) "
                 "ON CONFLICT (player_id) DO UPDATE SET level = excluded.level, reached_at = excluded.reached_at "
                 "WHERE excluded.level > leaderboard.level")
            .Bind(1, playerId).Bind(2, level).Bind(3, NowSeconds()).Step();
        Stmt s(db, "SELECT level FROM leaderboard WHERE player_id = ?");
        s.Bind(1, playerId);
        int stored = s.Step() ? static_cast<int>(s.Int(0)) : level;
        return stored;
    });
}

namespace {
// Rows in leaderboard order from `offset`; ranks follow that order.
std::vector<LeaderboardRow> Rows(sqlite3* db, int64_t offset, int count) {
    Stmt s(db, "SELECT l.player_id, p.name, l.level FROM leaderboard l JOIN players p ON p.id = l.player_id "
               "ORDER BY l.level DESC, l.reached_at, l.player_id LIMIT ? OFFSET ?");
    s.Bind(1, count).Bind(2, offset);
    std::vector<LeaderboardRow> out;
    // Offset 8 gives ranks 9, 10 and so on. Equal levels still get separate ranks: the earlier
    // reached_at first, then the lower player id.
    int64_t rank = offset;
    while (s.Step()) out.push_back({++rank, s.Int(0), s.Text(1), static_cast<int>(s.Int(2))});
    return out;
}
}  // namespace

std::vector<LeaderboardRow> SqliteStore::Top(int count) {
    Lease l(*this);
    return Rows(l.get(), 0, count);
}

// Returns an empty list for a player without a leaderboard row.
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
            // Counts the rows ahead of the player by the same order Rows sorts by. The two must
            // change together, or the window would be centred on the wrong place.
            Stmt before(l.get(), "SELECT COUNT(*) FROM leaderboard WHERE level > ? OR (level = ? AND "
                                 "(reached_at < ? OR (reached_at = ? AND player_id < ?)))");
            before.Bind(1, level).Bind(2, level).Bind(3, at).Bind(4, at).Bind(5, playerId);
            before.Step();
            int64_t position = before.Int(0);
            int64_t from = std::max<int64_t>(0, position - radius);
            // Position 10 with radius 2 starts at 8 and takes 5 rows. Position 1 with radius 2
            // starts at 0 and takes 4: one above, the player, two below.
            out = Rows(l.get(), from, static_cast<int>(position - from + radius + 1));
        }
    } catch (...) {
        // Ends the transaction before the Lease gives the connection back, or the next BEGIN on it
        // would fail.
        sqlite3_exec(l.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    Exec(l.get(), "COMMIT");
    return out;
}

PutResult SqliteStore::PutSave(int64_t playerId, const SavedGame& game, int maxSaves) {
    return Write([&](sqlite3* db) {
        PutResult out;
        // Gives the player's number of saves and whether this name is among them; COALESCE covers
        // a player with none, where SUM is NULL. The limit stops only new names: with 3 saves and
        // a limit of 3, an existing one can still be replaced.
        Stmt room(db, "SELECT COUNT(*), COALESCE(SUM(name = ?), 0) FROM saves WHERE player_id = ?");
        room.Bind(1, game.name).Bind(2, playerId).Step();
        if (room.Int(1) == 0 && room.Int(0) >= maxSaves) return out;
        Stmt(db, "INSERT INTO saves (player_id, name, description, contents, cover, play_time_ms, written_at) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (player_id, name) DO UPDATE SET "
                 "description = excluded.description, contents = excluded.contents, cover = excluded.cover, "
                 "play_time_ms = excluded.play_time_ms, written_at = excluded.written_at "
                 "WHERE excluded.play_time_ms >= saves.play_time_ms")
            .Bind(1, playerId).Bind(2, game.name).Bind(3, game.description).BindBlob(4, game.contents)
            .BindBlob(5, game.cover).Bind(6, game.playTimeMs).Bind(7, game.writtenAt).Step();
        // False when the stored save has the longer play time: 400 does not replace 500, but an
        // equal time does. The query below then describes whichever save was kept.
        out.written = sqlite3_changes(db) > 0;
        Stmt s(db, "SELECT name, description, play_time_ms, written_at, LENGTH(contents) FROM saves "
                   "WHERE player_id = ? AND name = ?");
        s.Bind(1, playerId).Bind(2, game.name);
        if (s.Step()) out.kept = SavedGameInfo{s.Text(0), s.Text(1), s.Int(2), s.Int(3), s.Int(4)};
        return out;
    });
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
    return Write([&](sqlite3* db) {
        Stmt(db, "DELETE FROM saves WHERE player_id = ? AND name = ?").Bind(1, playerId).Bind(2, name).Step();
        bool gone = sqlite3_changes(db) > 0;
        return gone;
    });
}

int SqliteStore::CountSaves(int64_t playerId) {
    Lease l(*this);
    Stmt s(l.get(), "SELECT COUNT(*) FROM saves WHERE player_id = ?");
    s.Bind(1, playerId);
    return s.Step() ? static_cast<int>(s.Int(0)) : 0;
}

// Returns how many events were new. An id already stored, or repeated in the list, adds 0, so
// sending a batch again is harmless. An error midway undoes the whole list.
int SqliteStore::AddEvents(const std::vector<std::pair<std::string, std::string>>& idAndJson) {
    return Write([&](sqlite3* db) {
        int stored = 0;
        Stmt s(db, "INSERT INTO events (event_id, body, received_at) VALUES (?, ?, ?) ON CONFLICT DO NOTHING");
        const int64_t now = NowSeconds();
        for (const auto& [id, json] : idAndJson) {
            s.Reset();
            s.Bind(1, id).Bind(2, json).Bind(3, now).Step();
            stored += sqlite3_changes(db);
        }
        return stored;
    });
}

// Pages forward: pass the last seq received as afterSeq to get the next rows.
std::vector<StoredEvent> SqliteStore::Events(int64_t afterSeq, int limit) {
    Lease l(*this);
    Stmt s(l.get(), "SELECT seq, event_id, body, received_at FROM events WHERE seq > ? ORDER BY seq LIMIT ?");
    s.Bind(1, afterSeq).Bind(2, limit);
    std::vector<StoredEvent> out;
    while (s.Step()) out.push_back({s.Int(0), s.Text(1), s.Text(2), s.Int(3)});
    return out;
}

void SqliteStore::SetDocument(const std::string& key, const std::string& value) {
    return Write([&](sqlite3* db) {
        Stmt(db, "INSERT INTO documents (doc_key, value) VALUES (?, ?) "
                 "ON CONFLICT (doc_key) DO UPDATE SET value = excluded.value")
            .Bind(1, key).Bind(2, value).Step();
    });
}

std::optional<std::string> SqliteStore::Document(const std::string& key) {
    Lease l(*this);
    Stmt s(l.get(), "SELECT value FROM documents WHERE doc_key = ?");
    s.Bind(1, key);
    if (!s.Step()) return std::nullopt;
    return s.Text(0);
}

// Type and bytes are replaced in one statement, so a reader never gets one picture's type with
// another's bytes.
void SqliteStore::SetPicture(const std::string& name, const Picture& picture) {
    return Write([&](sqlite3* db) {
        Stmt(db, "INSERT INTO pictures (name, content_type, bytes) VALUES (?, ?, ?) ON CONFLICT (name) DO UPDATE "
                 "SET content_type = excluded.content_type, bytes = excluded.bytes")
            .Bind(1, name).Bind(2, picture.contentType).BindBlob(3, picture.bytes).Step();
    });
}

std::optional<Picture> SqliteStore::GetPicture(const std::string& name) {
    Lease l(*this);
    Stmt s(l.get(), "SELECT content_type, bytes FROM pictures WHERE name = ?");
    s.Bind(1, name);
    if (!s.Step()) return std::nullopt;
    return Picture{s.Text(0), s.Text(1)};
}

}  // namespace lserver

/*
 * Keeps players, achievements, levels, saves, events, documents and pictures in PostgreSQL through
 * libpqxx. The constructor opens a fixed set of connections; Migrate brings the schema up to date
 * and prepares the named statements on them, so it has to run before the methods that use those
 * names. A method takes a Lease on one connection, waiting its turn when none is free, and runs
 * its work through InTx, which picks a transaction or autocommit and turns libpqxx failures into
 * StoreError. Rules such as the save cap and "the highest level stays" live in the SQL text, not
 * in C++.
 */
#include "PgStore.h"

#include "FifoPool.h"

#include <nlohmann/json.hpp>
#include <pqxx/pqxx>

#include <chrono>
#include <mutex>

namespace lserver {
namespace {

// Wall-clock seconds since the Unix epoch, taken from this machine and not from the database.
// Saves don't use it: their written_at comes from the caller.
int64_t NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch()).count();
}

// Statements prepared on every connection once the schema is there.
const std::vector<std::pair<const char*, const char*>>& Statements() {
    // Everything here is positional: $1, $2 and so on must match the argument order of the
    // exec_prepared calls, and the selected columns must match the row indexes read in the
    // methods. Changing a statement means changing its caller too.
    static const std::vector<std::pair<const char*, const char*>> list = {
        {"create_player", "INSERT INTO players (name, token_hash, created_at) VALUES ($1, $2, $3) RETURNING id"},
        {"player_by_token", "SELECT id, name, created_at FROM players WHERE token_hash = $1"},
        {"list_players", "SELECT id, name, created_at FROM players ORDER BY id"},
        {"unlock", "INSERT INTO achievements (player_id, achievement, unlocked_at) VALUES ($1, $2, $3) "
                   "ON CONFLICT DO NOTHING"},
        {"achievements", "SELECT achievement FROM achievements WHERE player_id = $1 ORDER BY achievement"},
        // One statement: the level now stored, whether this write raised it or not.
        {"submit_level", "WITH up AS (INSERT INTO leaderboard (player_id, level, reached_at) VALUES ($1, $2, $3) "
                         "ON CONFLICT (player_id) DO UPDATE SET level = excluded.level, reached_at = excluded.reached_at "
                         "WHERE excluded.level > leaderboard.level RETURNING level) "
                         "SELECT level FROM up UNION ALL "
                         "SELECT level FROM leaderboard WHERE player_id = $1 AND NOT EXISTS (SELECT 1 FROM up)"},
        {"level_of", "SELECT level, reached_at FROM leaderboard WHERE player_id = $1"},
        {"rows", "SELECT l.player_id, p.name, l.level FROM leaderboard l JOIN players p ON p.id = l.player_id "
                 "ORDER BY l.level DESC, l.reached_at, l.player_id LIMIT $1 OFFSET $2"},
        {"before", "SELECT COUNT(*) FROM leaderboard WHERE level > $1 OR (level = $1 AND "
                   "(reached_at < $2 OR (reached_at = $2 AND player_id < $3)))"},
        // One statement: the cap, the longest-play rule, and what is kept afterwards (without
        // its contents, which the caller has).
        {"put_save", "WITH room AS (SELECT EXISTS (SELECT 1 FROM saves WHERE player_id = $1 AND name = $2) "
                     "OR (SELECT COUNT(*) FROM saves WHERE player_id = $1) < $8 AS ok), "
                     "up AS (INSERT INTO saves (player_id, name, description, contents, cover, play_time_ms, written_at) "
                     "SELECT $1, $2, $3, $4, $5, $6, $7 FROM room WHERE ok "
                     "ON CONFLICT (player_id, name) DO UPDATE SET "
                     "description = excluded.description, contents = excluded.contents, cover = excluded.cover, "
                     "play_time_ms = excluded.play_time_ms, written_at = excluded.written_at "
                     "WHERE excluded.play_time_ms >= saves.play_time_ms "
                     "RETURNING name, description, play_time_ms, written_at, LENGTH(contents)) "
                     "SELECT true, * FROM up UNION ALL "
                     "SELECT false, name, description, play_time_ms, written_at, LENGTH(contents) FROM saves "
                     "WHERE player_id = $1 AND name = $2 AND NOT EXISTS (SELECT 1 FROM up)"},
        {"save_info", "SELECT false, name, description, play_time_ms, written_at, LENGTH(contents) FROM saves "
                      "WHERE player_id = $1 AND name = $2"},
        {"get_save", "SELECT name, description, contents, cover, play_time_ms, written_at FROM saves "
                     "WHERE player_id = $1 AND name = $2"},
        {"list_saves", "SELECT name, description, play_time_ms, written_at, LENGTH(contents) FROM saves "
                       "WHERE player_id = $1 ORDER BY written_at DESC, name"},
        {"delete_save", "DELETE FROM saves WHERE player_id = $1 AND name = $2"},
        {"count_saves", "SELECT COUNT(*) FROM saves WHERE player_id = $1"},
        // A whole batch in one statement: [[id, body], ...] in the order sent, which is the
        // order of `seq`.
        {"add_events", "INSERT INTO events (event_id, body, received_at) "
                       "SELECT e.value->>0, e.value->>1, $2 FROM jsonb_array_elements($1::jsonb) "
                       "WITH ORDINALITY AS e(value, n) ORDER BY e.n ON CONFLICT DO NOTHING"},
        {"events", "SELECT seq, event_id, body, received_at FROM events WHERE seq > $1 ORDER BY seq LIMIT $2"},
        {"set_doc", "INSERT INTO documents (doc_key, value) VALUES ($1, $2) "
                    "ON CONFLICT (doc_key) DO UPDATE SET value = excluded.value"},
        {"get_doc", "SELECT value FROM documents WHERE doc_key = $1"},
        {"set_picture", "INSERT INTO pictures (name, content_type, bytes) VALUES ($1, $2, $3) ON CONFLICT (name) "
                        "DO UPDATE SET content_type = excluded.content_type, bytes = excluded.bytes"},
        {"get_picture", "SELECT content_type, bytes FROM pictures WHERE name = $1"},
    };
    return list;
}

// Decodes a bytea column. Reading it with as<std::string>() would return PostgreSQL's escaped text
// instead, such as "\x41" for the one byte "A".
std::string Bytes(const pqxx::field& f) { return pqxx::binarystring(f).str(); }

// Runs `body` in one transaction (Work = pqxx::work) or, for one statement, in autocommit
// (pqxx::nontransaction: one round trip instead of three); a lost connection is a store error.
template <class Work = pqxx::work, class F>
auto InTx(pqxx::connection& c, F&& body) {
    // When `body` throws, `w` is destroyed without a commit. A pqxx::work then rolls back, but
    // under pqxx::nontransaction the statements that already ran stay in effect, so work that must
    // succeed or fail as a whole needs the default.
    try {
        Work w(c);
        if constexpr (std::is_void_v<decltype(body(w))>) {
            body(w);
            w.commit();
        } else {
            // The result is held back until the commit has succeeded; a failed commit throws and
            // the caller never sees a value that was not stored.
            auto out = body(w);
            w.commit();
            return out;
        }
    } catch (const pqxx::failure& e) {
        throw StoreError(std::string("postgresql: ") + e.what());
    } catch (const pqxx::usage_error& e) {
        // usage_error derives from std::logic_error, not from pqxx::failure, so it needs a handler
        // of its own.
        throw StoreError(std::string("postgresql: ") + e.what());
    } catch (const std::range_error& e) {  // an answer of an unexpected size
        throw StoreError(std::string("postgresql: ") + e.what());
    }
}

}  // namespace

// `all` owns the connections for the life of the store; `free` holds plain pointers to the idle
// ones. The pointers stay valid while `all` grows because the vector moves the unique_ptrs, not
// the connections.
struct PgStore::Pool {
    std::vector<std::unique_ptr<pqxx::connection>> all;
    FifoPool<pqxx::connection*> free;
    std::mutex mutex;  // guards `prepared`
    bool prepared = false;
};

// Borrows one connection for a scope and returns it on the way out, also when an exception passes.
// Don't take a second Lease while holding one: with a single connection the thread would wait for
// itself forever.
class PgStore::Lease {
public:
    explicit Lease(PgStore& s) : pool_(*s.pool_), c_(pool_.free.Take()) {}
    ~Lease() { pool_.free.Return(c_); }
    // A copy would return the same connection twice and so let two threads use it at once.
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    pqxx::connection& get() const { return *c_; }

private:
    Pool& pool_;
    pqxx::connection* c_ = nullptr;
};

PgStore::PgStore(const std::string& conninfo, int connections) : pool_(std::make_unique<Pool>()) {
    try {
        // At least one connection, whatever the caller asks for: on an empty pool Take would never
        // return.
        for (int i = 0; i < std::max(1, connections); ++i) {
            pool_->all.push_back(std::make_unique<pqxx::connection>(conninfo));
            pool_->free.Add(pool_->all.back().get());
        }
    } catch (const std::exception& e) {
        // The connection text may hold a password: never repeat it.
        throw StoreError(std::string("postgresql: cannot connect: ") + e.what());
    }
}

// Defined here because Pool is only a complete type in this file, and unique_ptr needs that to
// delete it.
PgStore::~PgStore() = default;

// Runs the outstanding migrations in one transaction, then prepares the statements. PostgreSQL
// rolls back schema changes too, so a failing step leaves neither its tables nor its version
// number behind.
void PgStore::Migrate() {
    {
        Lease l(*this);
        InTx(l.get(), [](pqxx::transaction_base& w) {
            // One migrating process at a time, across machines.
            w.exec("SELECT pg_advisory_xact_lock(7405321)");
            w.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
            // Read after the lock: a process that had to wait sees the versions the first one
            // committed and skips them. COALESCE turns an empty table into 0.
            int current = w.exec("SELECT COALESCE(MAX(version), 0) FROM schema_version")[0][0].as<int>();
            for (const auto& m : Migrations()) {
                // `current` is read once and not updated, so the steps run in the order of the
                // list.
                if (m.version <= current) continue;
                w.exec(Dialect(m.sql, true));
                w.exec_params("INSERT INTO schema_version (version) VALUES ($1)", m.version);
            }
        });
    }
    // Prepared statements belong to one session, so each connection gets its own set. This comes
    // after the commit because PostgreSQL checks the tables when it prepares, and other
    // connections can't see them earlier.
    std::lock_guard lock(pool_->mutex);
    // Preparing a name twice in a session is an error; the flag lets Migrate be called again.
    if (!pool_->prepared) {
        // Goes through the connections without leasing them, so Migrate must finish before other
        // threads use the store.
        for (auto& c : pool_->all)
            for (const auto& [name, sql] : Statements()) c->prepare(name, sql);
        pool_->prepared = true;
    }
}

// Sends plain SQL, so it works before the statements are prepared. The schema_version table must
// exist, though, or the query fails with StoreError.
int PgStore::SchemaVersion() {
    Lease l(*this);
    return InTx(l.get(), [](pqxx::transaction_base& w) {
        return w.exec("SELECT COALESCE(MAX(version), 0) FROM schema_version")[0][0].as<int>();
    });
}

int64_t PgStore::CreatePlayer(const std::string& name, const std::string& tokenHash) {
    Lease l(*this);
    return InTx<pqxx::nontransaction>(l.get(), [&](pqxx::transaction_base& w) {
        // RETURNING delivers the new id with the insert, in one round trip.
        return w.exec_prepared1("create_player", name, tokenHash, NowSeconds())[0].as<int64_t>();
    });
}

std::optional<Player> PgStore::PlayerByTokenHash(const std::string& tokenHash) {
    Lease l(*this);
    return InTx<pqxx::nontransaction>(l.get(), [&](pqxx::transaction_base& w) -> std::optional<Player> {
        auto r = w.exec_prepared("player_by_token", tokenHash);
        // An unknown hash is an ordinary answer; a failed query throws, so the caller can tell the
        // two apart.
        if (r.empty()) return std::nullopt;
        return Player{r[0][0].as<int64_t>(), r[0][1].as<std::string>(), r[0][2].as<int64_t>()};
    });
}

std::vector<Player> PgStore::ListPlayers() {
    Lease l(*this);
    return InTx<pqxx::nontransaction>(l.get(), [&](pqxx::transaction_base& w) {
        std::vector<Player> out;
        for (const auto& row : w.exec_prepared("list_players"))
            out.push_back({row[0].as<int64_t>(), row[1].as<std::string>(), row[2].as<int64_t>()});
        return out;
    });
}

bool PgStore::UnlockAchievement(int64_t playerId, const std::string& achievement) {
    Lease l(*this);
    return InTx<pqxx::nontransaction>(l.get(), [&](pqxx::transaction_base& w) {
        // A repeated unlock hits ON CONFLICT DO NOTHING and affects 0 rows, so true means newly
        // unlocked. The first unlock time is kept.
        return w.exec_prepared("unlock", playerId, achievement, NowSeconds()).affected_rows() > 0;
    });
}

std::vector<std::string> PgStore::Achievements(int64_t playerId) {
    Lease l(*this);
    return InTx<pqxx::nontransaction>(l.get(), [&](pqxx::transaction_base& w) {
        std::vector<std::string> out;
        for (const auto& row : w.exec_prepared("achievements", playerId)) out.push_back(row[0].as<std::string>());
        return out;
    });
}

// Returns the level now stored, which may be higher than the one sent. With 7 stored, sending 5
// updates nothing and the second SELECT gives 7; sending 9 gives 9 through `up`. Sending 7 again
// also changes nothing, so the player keeps the earlier reached_at, which decides ties.
int PgStore::SubmitLevel(int64_t playerId, int level) {
    Lease l(*this);
    return InTx<pqxx::nontransaction>(l.get(), [&](pqxx::transaction_base& w) {
        auto r = w.exec_prepared("submit_level", playerId, level, NowSeconds());
        if (!r.empty()) return r[0][0].as<int>();
        // The row was made by a write that committed after this statement's snapshot: read
        // it again in a snapshot of its own.
        return w.exec_prepared1("level_of", playerId)[0].as<int>();
    });
}

namespace {
// Numbers the rows from the offset: offset 10 starts at rank 11. Players on the same level still
// get different ranks, since reached_at and then player_id settle the order.
std::vector<LeaderboardRow> PgRows(pqxx::transaction_base& w, int64_t offset, int count) {
    std::vector<LeaderboardRow> out;
    int64_t rank = offset;
    for (const auto& row : w.exec_prepared("rows", count, offset))
        out.push_back({++rank, row[0].as<int64_t>(), row[1].as<std::string>(), row[2].as<int>()});
    return out;
}
}  // namespace

std::vector<LeaderboardRow> PgStore::Top(int count) {
    Lease l(*this);
    return InTx<pqxx::nontransaction>(l.get(), [&](pqxx::transaction_base& w) { return PgRows(w, 0, count); });
}

std::vector<LeaderboardRow> PgStore::Around(int64_t playerId, int radius) {
    Lease l(*this);
    return InTx(l.get(), [&](pqxx::transaction_base& w) {
        // Repeatable read would be stricter; one statement per part is enough for a view.
        auto me = w.exec_prepared("level_of", playerId);
        // A player who has no level yet gets an empty list, not an error.
        if (me.empty()) return std::vector<LeaderboardRow>{};
        int level = me[0][0].as<int>();
        int64_t at = me[0][1].as<int64_t>();
        // Counts the players ahead, which is the zero-based place. "before" must compare by the
        // same keys as the ORDER BY of "rows", or the window would miss the player.
        int64_t position = w.exec_prepared1("before", level, at, playerId)[0].as<int64_t>();
        // Cut off at the top of the board. With position 3 and radius 5, from is 0 and the count
        // is 3 - 0 + 5 + 1 = 9: three above, the player, five below. With position 10 and radius
        // 2, from is 8 and the count is 5.
        int64_t from = std::max<int64_t>(0, position - radius);
        return PgRows(w, from, static_cast<int>(position - from + radius + 1));
    });
}

// Three outcomes: the save was written; an existing one with a longer play time was kept, and
// written is false; or the cap refused a new name, and `kept` stays as PutResult's default leaves
// it. A save under an existing name gets past the cap. Equal play time overwrites, so sending the
// same save again counts as written.
PutResult PgStore::PutSave(int64_t playerId, const SavedGame& game, int maxSaves) {
    Lease l(*this);
    auto result = [](const pqxx::result& r) {
        PutResult out;
        // No row at all means there is nothing under this name.
        if (r.empty()) return out;
        out.written = r[0][0].as<bool>();
        out.kept = SavedGameInfo{r[0][1].as<std::string>(), r[0][2].as<std::string>(), r[0][3].as<int64_t>(),
                                 r[0][4].as<int64_t>(), r[0][5].as<int64_t>()};
        return out;
    };
    return InTx<pqxx::nontransaction>(l.get(), [&](pqxx::transaction_base& w) {
        // binarystring sends the contents and cover as bytea, since they may hold NUL bytes or
        // text that is not UTF-8.
        auto r = w.exec_prepared("put_save", playerId, game.name, game.description, pqxx::binarystring(game.contents),
                                 pqxx::binarystring(game.cover), game.playTimeMs, game.writtenAt,
                                 static_cast<int64_t>(maxSaves));
        if (!r.empty()) return result(r);
        // Nothing written and nothing in this statement's snapshot: either the cap refused it,
        // or the row was made by a write that committed after the snapshot; look again.
        return result(w.exec_prepared("save_info", playerId, game.name));
    });
}

std::optional<SavedGame> PgStore::GetSave(int64_t playerId, const std::string& name) {
    Lease l(*this);
    return InTx<pqxx::nontransaction>(l.get(), [&](pqxx::transaction_base& w) -> std::optional<SavedGame> {
        auto r = w.exec_prepared("get_save", playerId, name);
        if (r.empty()) return std::nullopt;
        // Filled by position: the columns of "get_save" must keep the order of SavedGame's
        // members.
        return SavedGame{r[0][0].as<std::string>(), r[0][1].as<std::string>(), Bytes(r[0][2]), Bytes(r[0][3]),
                         r[0][4].as<int64_t>(), r[0][5].as<int64_t>()};
    });
}

// Newest first, then by name. It fetches the length of the contents instead of the contents, so a
// listing stays small even when the saves are big.
std::vector<SavedGameInfo> PgStore::ListSaves(int64_t playerId) {
    Lease l(*this);
    return InTx<pqxx::nontransaction>(l.get(), [&](pqxx::transaction_base& w) {
        std::vector<SavedGameInfo> out;
        for (const auto& row : w.exec_prepared("list_saves", playerId))
            out.push_back({row[0].as<std::string>(), row[1].as<std::string>(), row[2].as<int64_t>(),
                           row[3].as<int64_t>(), row[4].as<int64_t>()});
        return out;
    });
}

bool PgStore::DeleteSave(int64_t playerId, const std::string& name) {
    Lease l(*this);
    // False when the player has no save of that name.
    return InTx<pqxx::nontransaction>(l.get(), [&](pqxx::transaction_base& w) { return w.exec_prepared("delete_save", playerId, name).affected_rows() > 0; });
}

int PgStore::CountSaves(int64_t playerId) {
    Lease l(*this);
    return InTx<pqxx::nontransaction>(l.get(), [&](pqxx::transaction_base& w) { return w.exec_prepared1("count_saves", playerId)[0].as<int>(); });
}

// Returns how many events were new. Rows that hit a unique key are skipped and not counted: three
// sent with one already stored gives 2. An empty batch becomes "[]" and gives 0.
int PgStore::AddEvents(const std::vector<std::pair<std::string, std::string>>& idAndJson) {
    nlohmann::json batch = nlohmann::json::array();
    // On an array, push_back of this braced pair adds the two-element array [id, body], which the
    // SQL takes apart with ->>0 and ->>1. The body goes in as a string, not as parsed JSON, so
    // jsonb does not reorder its keys.
    for (const auto& [id, body] : idAndJson) batch.push_back({id, body});
    std::string text;
    try {
        // dump() throws on invalid UTF-8. Doing this before the Lease means no connection is held
        // while the batch is turned into text.
        text = batch.dump();
    } catch (const nlohmann::json::exception&) {
        throw StoreError("postgresql: an event that is not UTF-8");
    }
    Lease l(*this);
    return InTx<pqxx::nontransaction>(l.get(), [&](pqxx::transaction_base& w) {
        return static_cast<int>(w.exec_prepared("add_events", text, NowSeconds()).affected_rows());
    });
}

// The bound is exclusive: pass the seq of the last event received to get the next page, at most
// `limit` events in ascending order.
std::vector<StoredEvent> PgStore::Events(int64_t afterSeq, int limit) {
    Lease l(*this);
    return InTx<pqxx::nontransaction>(l.get(), [&](pqxx::transaction_base& w) {
        std::vector<StoredEvent> out;
        for (const auto& row : w.exec_prepared("events", afterSeq, limit))
            out.push_back({row[0].as<int64_t>(), row[1].as<std::string>(), row[2].as<std::string>(),
                           row[3].as<int64_t>()});
        return out;
    });
}

void PgStore::SetDocument(const std::string& key, const std::string& value) {
    Lease l(*this);
    // Inserts or replaces the whole value; nothing of the old one is merged in.
    InTx<pqxx::nontransaction>(l.get(), [&](pqxx::transaction_base& w) { w.exec_prepared("set_doc", key, value); });
}

std::optional<std::string> PgStore::Document(const std::string& key) {
    Lease l(*this);
    return InTx<pqxx::nontransaction>(l.get(), [&](pqxx::transaction_base& w) -> std::optional<std::string> {
        auto r = w.exec_prepared("get_doc", key);
        // nullopt means the key was never stored; a stored empty string comes back as an empty
        // string.
        if (r.empty()) return std::nullopt;
        return r[0][0].as<std::string>();
    });
}

void PgStore::SetPicture(const std::string& name, const Picture& picture) {
    Lease l(*this);
    InTx<pqxx::nontransaction>(l.get(), [&](pqxx::transaction_base& w) {
        // Type and bytes change in one statement, so a reader never gets the new bytes with the
        // old content type.
        w.exec_prepared("set_picture", name, picture.contentType, pqxx::binarystring(picture.bytes));
    });
}

std::optional<Picture> PgStore::GetPicture(const std::string& name) {
    Lease l(*this);
    return InTx<pqxx::nontransaction>(l.get(), [&](pqxx::transaction_base& w) -> std::optional<Picture> {
        auto r = w.exec_prepared("get_picture", name);
        if (r.empty()) return std::nullopt;
        return Picture{r[0][0].as<std::string>(), Bytes(r[0][1])};
    });
}

}  // namespace lserver

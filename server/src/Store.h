// The server's storage: one interface, an SQLite and a PostgreSQL implementation. Every
// statement is parameterised; every write is one transaction.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace lserver {

// A store that cannot do what it was asked (lost connection, locked file, broken schema).
struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Player {
    int64_t id = 0;
    std::string name;
    int64_t createdAt = 0;  // unix seconds
};

struct LeaderboardRow {
    int64_t rank = 0;
    int64_t playerId = 0;
    std::string name;
    int level = 0;
};

struct SavedGame {
    std::string name;
    std::string description;
    std::string contents;  // raw bytes
    std::string cover;     // PNG bytes, may be empty
    int64_t playTimeMs = 0;
    int64_t writtenAt = 0;  // unix milliseconds, as the client says
};

struct SavedGameInfo {
    std::string name;
    std::string description;
    int64_t playTimeMs = 0;
    int64_t writtenAt = 0;
    int64_t size = 0;
};

struct PutResult {
    std::optional<SavedGameInfo> kept;
    bool written = false;
};

struct StoredEvent {
    int64_t seq = 0;
    std::string id;
    std::string json;  // the event as received (re-serialised)
    int64_t receivedAt = 0;
};

struct Picture {
    std::string contentType;
    std::string bytes;
};

class Store {
public:
    virtual ~Store() = default;

    // Brings the schema to the newest version; safe to call from several processes at once.
    virtual void Migrate() = 0;
    virtual int SchemaVersion() = 0;

    virtual int64_t CreatePlayer(const std::string& name, const std::string& tokenHash) = 0;
    virtual std::optional<Player> PlayerByTokenHash(const std::string& tokenHash) = 0;
    virtual std::vector<Player> ListPlayers() = 0;

    // True when this call unlocked it (false: it was unlocked already).
    virtual bool UnlockAchievement(int64_t playerId, const std::string& achievement) = 0;
    virtual std::vector<std::string> Achievements(int64_t playerId) = 0;

    // Keeps the player's highest level; returns the level now stored.
    virtual int SubmitLevel(int64_t playerId, int level) = 0;
    virtual std::vector<LeaderboardRow> Top(int count) = 0;
    // The player's own row with up to `radius` rows on each side; empty when the player has none.
    virtual std::vector<LeaderboardRow> Around(int64_t playerId, int radius) = 0;

    // Writes the game unless a stored one of that name has a longer play time, or the player
    // keeps `maxSaves` others already; tells what is kept under that name afterwards (nothing
    // when the cap refused it) and whether the write took.
    virtual PutResult PutSave(int64_t playerId, const SavedGame& game, int maxSaves) = 0;
    virtual std::optional<SavedGame> GetSave(int64_t playerId, const std::string& name) = 0;
    virtual std::vector<SavedGameInfo> ListSaves(int64_t playerId) = 0;
    virtual bool DeleteSave(int64_t playerId, const std::string& name) = 0;
    virtual int CountSaves(int64_t playerId) = 0;

    // Stores the events whose ids are new; returns how many were stored.
    virtual int AddEvents(const std::vector<std::pair<std::string, std::string>>& idAndJson) = 0;
    virtual std::vector<StoredEvent> Events(int64_t afterSeq, int limit) = 0;

    // Small documents the administrator sets: "apps" (the app list), "apps_version",
    // "remote_settings".
    virtual void SetDocument(const std::string& key, const std::string& value) = 0;
    virtual std::optional<std::string> Document(const std::string& key) = 0;

    virtual void SetPicture(const std::string& name, const Picture& picture) = 0;
    virtual std::optional<Picture> GetPicture(const std::string& name) = 0;
};

// "sqlite:PATH" or a PostgreSQL connection text ("postgresql://…" or "host=… dbname=…").
std::unique_ptr<Store> OpenStore(const std::string& url, int connections = 8);

// The schema, one entry per version, in a dialect both stores read after Dialect().
struct Migration {
    int version;
    const char* sql;
};
const std::vector<Migration>& Migrations();
// Replaces the few type words that differ: {ID} (auto-increment key), {BLOB}, {BIGINT}.
std::string Dialect(const std::string& sql, bool postgres);

}  // namespace lserver

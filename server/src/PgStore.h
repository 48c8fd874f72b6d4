// PostgreSQL behind the same interface: what several server processes on several machines
// share. A few connections, each used by one request at a time, every statement prepared.
#pragma once

#include "Store.h"

#include <memory>

namespace lserver {

class PgStore final : public Store {
public:
    PgStore(const std::string& conninfo, int connections);
    ~PgStore() override;

    void Migrate() override;
    int SchemaVersion() override;
    int64_t CreatePlayer(const std::string& name, const std::string& tokenHash) override;
    std::optional<Player> PlayerByTokenHash(const std::string& tokenHash) override;
    std::vector<Player> ListPlayers() override;
    bool UnlockAchievement(int64_t playerId, const std::string& achievement) override;
    std::vector<std::string> Achievements(int64_t playerId) override;
    int SubmitLevel(int64_t playerId, int level) override;
    std::vector<LeaderboardRow> Top(int count) override;
    std::vector<LeaderboardRow> Around(int64_t playerId, int radius) override;
    PutResult PutSave(int64_t playerId, const SavedGame& game, int maxSaves) override;
    std::optional<SavedGame> GetSave(int64_t playerId, const std::string& name) override;
    std::vector<SavedGameInfo> ListSaves(int64_t playerId) override;
    bool DeleteSave(int64_t playerId, const std::string& name) override;
    int CountSaves(int64_t playerId) override;
    int AddEvents(const std::vector<std::pair<std::string, std::string>>& idAndJson) override;
    std::vector<StoredEvent> Events(int64_t afterSeq, int limit) override;
    void SetDocument(const std::string& key, const std::string& value) override;
    std::optional<std::string> Document(const std::string& key) override;
    void SetPicture(const std::string& name, const Picture& picture) override;
    std::optional<Picture> GetPicture(const std::string& name) override;

    // Both are only declared here, so code that includes this header does not depend on their
    // members.
    struct Pool;
    class Lease;

private:
    // Sole owner of the pool, which also makes the store non-copyable. Deleting a Pool needs its
    // full definition, so the destructor is declared above and has to be defined where Pool is
    // complete.
    std::unique_ptr<Pool> pool_;
};

}  // namespace lserver

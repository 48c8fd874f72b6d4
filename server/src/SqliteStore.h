// One SQLite file (WAL) shared by the server's threads and by other server processes on the
// same machine; a few connections, each used by one request at a time.
#pragma once

#include "FifoPool.h"
#include "Store.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

struct sqlite3;

namespace lserver {

class SqliteStore final : public Store {
public:
    SqliteStore(const std::string& path, int connections);
    ~SqliteStore() override;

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

    class Lease;

private:
    std::vector<sqlite3*> all_;
    FifoPool<sqlite3*> free_;
    // Every write of this process runs on one writer thread, which takes all the writes
    // waiting and commits them in one transaction (each in a savepoint of its own, so one
    // that fails leaves the others). No write is answered before its commit. Writers then
    // never queue for the file's lock, and a busy moment costs one commit, not hundreds.
    struct PendingWrite;
    void RunWrite(PendingWrite& write);
    template <class F>
    auto Write(F&& op);
    void WriterLoop();
    sqlite3* writerDb_ = nullptr;
    std::mutex writeMutex_;
    std::condition_variable writeWake_;
    std::deque<PendingWrite*> writes_;
    bool writerStopping_ = false;
    std::thread writer_;

    // Checkpoints run on a thread of their own: run inside a commit (SQLite's default) they
    // hold up every writer queued behind it while the files are synced.
    static int OnWalCommit(void* self, sqlite3* db, const char* name, int pages);
    void CheckpointLoop();
    sqlite3* checkpointDb_ = nullptr;
    std::mutex checkpointMutex_;
    std::condition_variable checkpointWake_;
    int walPages_ = 0;
    bool stopping_ = false;
    std::thread checkpointer_;
};

}  // namespace lserver

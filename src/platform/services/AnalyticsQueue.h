#pragma once
// The analytics upload queue: events waiting to be sent, in an SQLite database in the data
// folder (WAL, every write in a transaction, schema versioned), so they survive restarts.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct sqlite3;

class AnalyticsQueue {
 public:
  /// The schema this code writes.
  static constexpr int kSchemaVersion = 1;

  /// Opens (or makes) the database; ok() says whether it worked.
  explicit AnalyticsQueue(const std::filesystem::path& file, size_t maxRows = 10000);
  ~AnalyticsQueue();
  AnalyticsQueue(const AnalyticsQueue&) = delete;
  AnalyticsQueue& operator=(const AnalyticsQueue&) = delete;
  bool ok() const { return db_ != nullptr; }

  struct Row {
    int64_t id;
    std::string body;
  };
  /// Adds one event; the oldest go when the queue is full.
  bool Push(const std::string& body);
  /// The oldest `n` events.
  std::vector<Row> Peek(int n) const;
  /// Removes events (after they were sent).
  bool Remove(const std::vector<int64_t>& ids);
  size_t Count() const;
  /// The schema version stored in the file.
  int SchemaVersion() const;

 private:
  bool Exec(const char* sql) const;
  sqlite3* db_ = nullptr;
  size_t maxRows_;
};

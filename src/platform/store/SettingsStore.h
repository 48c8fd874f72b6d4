#pragma once
// Durable key/value store for settings and progress. One checksummed file in a folder,
// replaced atomically with the previous generation kept beside it; changes reach the disk
// through one background writer so a frame never waits on the disk.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/store/SettingsFile.h"

class SettingsStore {
 public:
  using Value = SettingsFile::Value;
  using Values = SettingsFile::Values;

  /// Loads the store in folder (created if missing). An empty path keeps values in memory only.
  explicit SettingsStore(std::filesystem::path folder);
  /// Waits for the writer, then writes out whatever is not on disk yet.
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  /// Missing keys and keys of another type give def.
  int GetInt(const std::string& key, int def = 0) const;
  float GetFloat(const std::string& key, float def = 0.f) const;
  std::string GetString(const std::string& key, const std::string& def = "") const;

  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);

  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();

  /// Explicit write-out: waits for the writer and returns once everything is durable.
  /// False when the disk refused (already logged); values stay in memory and are retried.
  bool Save();
  /// Once per frame: hands a snapshot of this frame's changes to the writer, never waits.
  void EndFrame();
  /// Waits until the writer is idle.
  void Flush();

  const std::filesystem::path& Folder() const { return m_folder; }
  std::filesystem::path FilePath() const;
  /// The last write-out failed (the values are in memory; EndFrame retries it every
  /// kRetryEvery even when nothing changes).
  bool WriteFailing() const;
  static constexpr std::chrono::seconds kRetryEvery{5};
  /// The clock that spaces those retries. Default steady_clock::now; tests step their own.
  void SetClock(std::function<std::chrono::steady_clock::time_point()> now) { m_now = std::move(now); }
  /// Successful write-outs since the store was opened.
  std::uint64_t WriteCount() const;
  /// All keys, for dumps and tests.
  const Values& All() const { return m_values; }

 private:
  struct Snapshot {
    std::uint64_t seq = 0;
    Values values;
  };

  void Load();
  void Set(const std::string& key, Value value);
  void Changed() { ++m_changeSeq; }
  bool IsWritten() const;
  void Hand();
  void WriterLoop();
  void Write(const Snapshot& snapshot);
  void DrainLog();

  std::filesystem::path m_folder;
  Values m_values;
  std::uint64_t m_changeSeq = 0;  // bumped by every change
  std::uint64_t m_handedSeq = 0;  // newest change handed to the writer
  std::chrono::steady_clock::time_point m_nextRetry{};  // of a failed write-out
  std::function<std::chrono::steady_clock::time_point()> m_now = std::chrono::steady_clock::now;

  // Shared with the writer thread.
  mutable std::mutex m_mutex;
  std::condition_variable m_cv;
  std::optional<Snapshot> m_pending;  // depth one: the newest snapshot wins
  bool m_busy = false;
  bool m_stop = false;
  bool m_failing = false;           // last write-out failed; log only the first of a run
  std::uint64_t m_writtenSeq = 0;   // newest change known to be on disk
  std::uint64_t m_writeCount = 0;
  // The writer's lines, logged on the owner's thread (the log is not thread-safe).
  std::vector<std::pair<Log::Level, std::string>> m_log;
  // Set with the lock held while there are lines to log or the last write-out failed: a frame
  // with neither takes no lock.
  std::atomic<bool> m_attention{false};
  std::thread m_writer;
  // The newest name holds a file that did not read and could not be moved aside (writer only
  // after start-up).
  std::atomic<bool> m_newestIsJunk = false;
};

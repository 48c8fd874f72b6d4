#pragma once
// The reminders still to show, kept in the data folder so that they outlive the game: the
// service manager's timer runs lustrane-remind, which shows what is due, and a launch shows
// what was due while nothing could show it. Every change happens under a file lock, so the
// game and the timer never show one reminder twice.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct Reminder {
  int id = 0;
  /// When it is due, in seconds since 1970 (UTC): fixed when it is scheduled.
  int64_t due = 0;
  std::string title, message, ticker;
  /// Icon file or icon name handed to the notification service.
  std::string icon;
  bool sound = true;
};

class ReminderFile {
 public:
  static constexpr const char* kFileName = "reminders.json";

  explicit ReminderFile(std::filesystem::path dataDir);

  /// Every reminder kept, sorted by due time. An unreadable file reads as empty (logged).
  std::vector<Reminder> Load() const;
  /// Runs change on the kept list under the lock and writes the result back. False (logged)
  /// when the folder cannot be written.
  bool Update(const std::function<void(std::vector<Reminder>&)>& change) const;
  /// Under the lock: the newest reminder due at `now`, handed to show; when show succeeds,
  /// every due reminder is dropped (older ones were missed while the machine was off and are
  /// not shown late one after another). Returns how many were dropped.
  int TakeDue(int64_t now, const std::function<bool(const Reminder& newest)>& show) const;

  const std::filesystem::path& path() const { return file_; }

 private:
  std::filesystem::path dir_, file_;
};

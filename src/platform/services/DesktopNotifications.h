#pragma once
// Notifications on a freedesktop desktop. Every request goes into the data folder's reminder
// file; a persistent timer of the user's service manager (two unit files in the user's unit
// folder, started over the session bus) runs lustrane-remind when one is due, so reminders
// come while the game is closed and after a reboot. What is due while the game runs, or was
// due while no timer could run, the game shows itself through the notification service.
// Without a bus or a service manager the schedule stays in the file (one log line).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/Notifications.h"
#include "platform/services/ReminderFile.h"

class SessionBus;

class DesktopNotifications final : public Notifications {
 public:
  struct Options {
    /// Where the reminder file lives (the game's data folder).
    std::filesystem::path dataDir;
    /// The user's unit folder. Default: DefaultUnitDir().
    std::filesystem::path unitDir;
    /// The lustrane-remind executable the timer runs; empty: no timer, launches show what is due.
    std::filesystem::path remindTool;
    /// Bus address ("unix:path=…"); empty: the user's session bus.
    std::string busAddress;
    /// Icon file or icon-theme name shown with each notification ("app_icon").
    std::string icon;
    /// Seconds since 1970 now. Default: the system clock, rounded up to the next second.
    std::function<int64_t()> now;
  };

  explicit DesktopNotifications(Options options);
  ~DesktopNotifications() override;

  int Send(const NotificationRequest& request) override;
  void CancelAll() override;

  /// Once a frame: hands this frame's requests to the service manager and shows what is due.
  void Tick();
  /// Writes the timer for what is kept and (re)starts it; removes it when nothing is left.
  void Flush();
  /// Shows the newest reminder due now through the notification service.
  void ShowDue();

  /// "lustrane-reminders-<hash of the data folder>": one timer per data folder.
  std::string UnitName() const { return unitName_; }
  const std::filesystem::path& unitDir() const { return opt_.unitDir; }
  /// $XDG_CONFIG_HOME/systemd/user, or ~/.config/systemd/user.
  static std::filesystem::path DefaultUnitDir();
  /// One argument of an ExecStart line, quoted so systemd reads it back unchanged (no
  /// specifier or variable expansion). Nothing for text a unit file cannot hold (control
  /// characters).
  static std::optional<std::string> ExecQuote(const std::string& arg);
  /// Shows one kept reminder on bus. False (error set) when the service refused it.
  static bool Show(SessionBus& bus, const Reminder& reminder, std::string& error);

 private:
  SessionBus* Bus();
  bool WriteUnits(const std::vector<Reminder>& future);
  void RemoveUnits();
  void RefreshNextDue();
  int64_t Now() const { return opt_.now(); }

  Options opt_;
  ReminderFile file_;
  std::string unitName_;
  std::unique_ptr<SessionBus> bus_;
  int64_t busRetryAt_ = 0;
  int64_t nextDue_ = INT64_MAX;
  bool dirty_ = false;
  bool saidNoBus_ = false, saidNoManager_ = false;
  int nextId_ = 1;
};

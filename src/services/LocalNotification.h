#pragma once
// The first-launch reminders: a thank-you ten seconds after the very first launch and a year of
// reminders at 18:50 local time on a fixed list of days. The loading screen calls
// SetNotificationOffline() first thing; later launches schedule nothing.
#include <array>
#include <chrono>
#include <functional>
#include <string>

class LocalNotification {
 public:
  using Clock = std::chrono::system_clock;

  LocalNotification();

  /// The first-launch check, the thank-you notification, then SetNotificationEvent().
  void SetNotificationOffline();
  /// Schedules the reminders from today (or tomorrow once 18:50 has passed).
  void SetNotificationEvent();
  /// Cancels everything the game has scheduled.
  void NotificationCancelAll();

  /// Day offsets of the reminders from today: 0, 1, 3, 7, every 7 days 14 … 357, then 365.
  std::array<int, 55> arrDayShow{};
  std::array<std::string, 4> arrStrTicker;
  std::array<std::string, 3> arrStrMessage;
  /// 2021-01-01 00:00:00 local time.
  Clock::time_point rootTime;

  /// What "now" is (tests set a fixed moment). Default: the system clock.
  std::function<Clock::time_point()> now = [] { return Clock::now(); };

  static constexpr int kThanksId = 99999;
  static constexpr int kThanksDelay = 10;
  static constexpr int kRemindHour = 18, kRemindMinute = 50;
};

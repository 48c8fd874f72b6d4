/*
 * Schedules the game's notifications once, on the first launch, and leaves a settings key behind
 * so that later launches stop at the check. The constructor prepares the day list and the texts,
 * and SetNotificationEvent turns each day into a delay in seconds from now. Time is taken through
 * the replaceable now function.
 */
#include "services/LocalNotification.h"

#include <ctime>

#include "platform/engine/Random.h"
#include "platform/services/Notifications.h"
#include "platform/store/Settings.h"

namespace {
constexpr const char* kFirstTimeKey = "FirstTimeOpenApp";
constexpr const char* kTitle = "LUSTRANE";
constexpr int64_t kDay = 86400;

// A local date-time as a moment; the zone's own daylight rule decides the offset.
LocalNotification::Clock::time_point LocalMoment(std::tm t) {
  t.tm_isdst = -1;
  return LocalNotification::Clock::from_time_t(std::mktime(&t));
}

// Whole seconds from a to b, truncated towards zero.
int64_t WholeSeconds(LocalNotification::Clock::time_point a, LocalNotification::Clock::time_point b) {
  return std::chrono::duration_cast<std::chrono::seconds>(b - a).count();
}

NotificationRequest Base(int id, int64_t delay) {
  NotificationRequest r;
  r.id = id;
  r.delaySeconds = delay;
  r.title = kTitle;
  r.sound = r.vibrate = r.light = true;
  r.smallIconColour = {0.f, 0.5f, 0.f, 1.f};
  r.largeIcon = "app_icon";
  return r;
}
}  // namespace

LocalNotification::LocalNotification() {
  int n = 0;
  for (int d : {0, 1, 3, 7}) arrDayShow[n++] = d;
  // This loop adds 50 days; with the four before it and 365 after it they fill the 55 places of
  // arrDayShow exactly. Changing a step or bound means changing the array size too.
  for (int d = 14; d <= 357; d += 7) arrDayShow[n++] = d;
  arrDayShow[n++] = 365;
  arrStrTicker = {"The event challenge is open, come and start!", "Long time no see, do you remember me?",
                  "One New Level is opened, relax your brain now!", "Let's come back and relax now"};
  arrStrMessage = {"More rewards and levels are waiting for you to challenge.",
                   "More than +5000 levels are waiting for you to adventure", "Please rating for LUSTRANE"};
  std::tm root{};
  root.tm_year = 2021 - 1900;
  root.tm_mon = 0;
  root.tm_mday = 1;
  rootTime = LocalMoment(root);
}

void LocalNotification::SetNotificationOffline() {
  if (!Settings::GetString(kFirstTimeKey).empty()) return;
  // The key goes in first and durably, so a crash while scheduling never schedules twice.
  Settings::SetString(kFirstTimeKey, std::to_string(WholeSeconds(rootTime, now())));
  Settings::Save();
  NotificationRequest thanks = Base(kThanksId, kThanksDelay);
  thanks.message = "Thank you! Installing is successful!";
  thanks.ticker = "Thanks";
  thanks.smallIcon = "heart";
  Notifications::Get().Send(thanks);
  SetNotificationEvent();
}

void LocalNotification::SetNotificationEvent() {
  const Clock::time_point t = now();
  const std::time_t tt = Clock::to_time_t(t);
  std::tm local{};
  localtime_r(&tt, &local);
  local.tm_hour = kRemindHour;
  local.tm_min = kRemindMinute;
  local.tm_sec = 0;
  const Clock::time_point anchor = LocalMoment(local);
  // a is the distance in seconds to today's reminder time, negative once it has passed. At 18:00 a
  // is 3000 and day 0 is due in 3000 s. At 19:00 a is -600 and the list starts at index 1, due in
  // 86400 - 600 = 85800 s, tomorrow at 18:50.
  int first = 0;
  int64_t a = 0;
  if (t < anchor) {
    a = WholeSeconds(t, anchor);
  } else {
    first = 1;
    a = -WholeSeconds(anchor, t);
  }
  for (int i = first; i < static_cast<int>(arrDayShow.size()); ++i) {
    // The list index serves as the id, 0 to 54, which stays clear of kThanksId.
    NotificationRequest r = Base(i, a + arrDayShow[i] * kDay);
    r.message = arrStrMessage[Random::Range(0, static_cast<int>(arrStrMessage.size()))];
    r.ticker = arrStrTicker[Random::Range(0, static_cast<int>(arrStrTicker.size()))];
    r.smallIcon = "star";
    Notifications::Get().Send(r);
  }
}

void LocalNotification::NotificationCancelAll() { Notifications::Get().CancelAll(); }

// First-launch reminders: what the game hands the notification facility, for first launches at
// different times of day, and that later launches hand it nothing.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <ctime>
#include <set>

#include "platform/engine/Random.h"
#include "platform/engine/ServiceRegistry.h"
#include "platform/services/ScriptedNotifications.h"
#include "platform/store/Settings.h"
#include "services/LocalNotification.h"

namespace {
using Clock = LocalNotification::Clock;
// Seconds in a day. The test zone has no daylight saving time, so every local day is exactly this
// long.
constexpr int64_t kDay = 86400;

// Gives each test an empty settings store, a fixed time zone and seed, and a notification facility
// that records requests instead of showing them.
class LocalNotificationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A zone three hours east of UTC, so a mix-up of local time and UTC shows.
    if (const char* tz = std::getenv("TZ")) savedTz = tz, hadTz = true;
    // The sign in a POSIX zone is reversed: "XST-3" is three hours ahead of UTC. The tzset after
    // it makes the C library take up the change.
    setenv("TZ", "XST-3", 1);
    tzset();
    Settings::DeleteAll();
    // With a fixed seed the draws are the same in every run, which the check that every text comes
    // up relies on.
    Random::InitState(17);
    auto f = std::make_shared<ScriptedNotifications>();
    // A plain pointer for looking inside; the registry holds the share that keeps the object
    // alive.
    facility = f.get();
    ServiceRegistry::Provide<Notifications>(f);
  }
  void TearDown() override {
    ServiceRegistry::Remove<Notifications>();
    Settings::DeleteAll();
    // Drops queued numbers that a test did not use up, so they cannot steer the next one.
    Random::ClearQueues();
    if (hadTz) setenv("TZ", savedTz.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
  // A local moment on 2027-03-10 (plus a fraction of a second).
  static Clock::time_point At(int h, int m, int s, int ms = 0) {
    // tm_year counts from 1900 and tm_mon from 0, so 2 is March. The -1 lets mktime work out
    // daylight saving itself. mktime reads the time zone, so this gives the intended moment only
    // after SetUp.
    std::tm t{};
    t.tm_year = 2027 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 10;
    t.tm_hour = h;
    t.tm_min = m;
    t.tm_sec = s;
    t.tm_isdst = -1;
    return Clock::from_time_t(std::mktime(&t)) + std::chrono::milliseconds(ms);
  }
  // Each launch uses a new object with its clock fixed to the given moment, so only the settings
  // store links one launch to the next.
  void Launch(Clock::time_point when) {
    LocalNotification n;
    n.now = [when] { return when; };
    n.SetNotificationOffline();
  }
  std::vector<NotificationRequest> Reminders() const {
    std::vector<NotificationRequest> out;
    for (const auto& s : facility->sent)
      if (s.request.id != LocalNotification::kThanksId) out.push_back(s.request);
    return out;
  }
  ScriptedNotifications* facility = nullptr;
  std::string savedTz;
  bool hadTz = false;
};
}  // namespace

TEST_F(LocalNotificationTest, FirstLaunchSendsThanksThenTheYearOfReminders) {
  Launch(At(10, 0, 0));
  // One thanks and 55 reminders, numbered 0 to 54. At 10:00 the reminder of the same day is still
  // to come, so none is left out.
  ASSERT_EQ(facility->sent.size(), 56u);
  const NotificationRequest& thanks = facility->sent[0].request;
  EXPECT_EQ(thanks.id, 99999);
  EXPECT_EQ(thanks.delaySeconds, 10);
  EXPECT_EQ(thanks.title, "LUSTRANE");
  EXPECT_EQ(thanks.message, "Thank you! Installing is successful!");
  EXPECT_EQ(thanks.ticker, "Thanks");
  EXPECT_EQ(thanks.smallIcon, "heart");
  EXPECT_EQ(thanks.largeIcon, "app_icon");
  EXPECT_TRUE(thanks.sound && thanks.vibrate && thanks.light);
  EXPECT_EQ(thanks.smallIconColour, (std::array<float, 4>{0.f, 0.5f, 0.f, 1.f}));
  // 2021-01-01 00:00 to 2027-03-10 10:00 local: 2259 days and 10 hours.
  EXPECT_EQ(Settings::GetString("FirstTimeOpenApp"), std::to_string(2259 * kDay + 10 * 3600));
}

TEST_F(LocalNotificationTest, ReminderDaysAndDelaysByLaunchTime) {
  struct Case {
    const char* name;
    Clock::time_point launch;
    int firstId;
    int64_t firstDelay;  // until the first reminder's 18:50
  } cases[] = {
      {"10:00", At(10, 0, 0), 0, 8 * 3600 + 50 * 60},
      {"20:00", At(20, 0, 0), 1, kDay - 70 * 60},
      {"18:50:00 exactly", At(18, 50, 0), 1, kDay},
      {"half a second before 18:50", At(18, 49, 59, 500), 0, 0},
      {"00:00:01", At(0, 0, 1), 0, 18 * 3600 + 50 * 60 - 1},
  };
  const int days[] = {0, 1, 3, 7};
  for (const auto& c : cases) {
    SetUp();
    // Needs a store without the first-launch key, or the row would count as a later launch and
    // send nothing.
    Launch(c.launch);
    auto rem = Reminders();
    ASSERT_EQ(rem.size(), static_cast<size_t>(55 - c.firstId)) << c.name;
    // Negative once 18:50 has passed: for 20:00 it is 82200 - 86400 = -4200, or 70 minutes ago.
    // Adding the day offset to it gives the delay of every reminder.
    const int64_t a = c.firstDelay - (c.firstId == 1 ? kDay : 0);  // delay to today's 18:50
    for (size_t k = 0; k < rem.size(); ++k) {
      const int i = c.firstId + static_cast<int>(k);
      // After days 0, 1, 3 and 7 the reminders come weekly: number 4 on day 14, number 53 on day
      // 14 + 7 * 49 = 357. The last, number 54, falls on day 365.
      const int day = i < 4 ? days[i] : (i < 54 ? 14 + 7 * (i - 4) : 365);
      EXPECT_EQ(rem[k].id, i) << c.name;
      EXPECT_EQ(rem[k].delaySeconds, a + day * kDay) << c.name << " reminder " << i;
      EXPECT_EQ(rem[k].title, "LUSTRANE");
      EXPECT_EQ(rem[k].smallIcon, "star");
      EXPECT_EQ(rem[k].largeIcon, "app_icon");
    }
    EXPECT_EQ(rem.back().id, 54) << c.name;
    EXPECT_EQ(rem.back().delaySeconds, a + 365 * kDay) << c.name;
    // Each reminder lands at 18:50:00 local time.
    for (const auto& r : rem) {
      std::time_t t = Clock::to_time_t(c.launch) + r.delaySeconds;
      std::tm local{};
      localtime_r(&t, &local);
      // Left out because the half second is lost in whole seconds: that sum comes to 18:49:59.
      if (c.launch != At(18, 49, 59, 500)) {
        EXPECT_EQ(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec, 18 * 3600 + 50 * 60) << c.name;
      }
    }
    TearDown();
  }
}

TEST_F(LocalNotificationTest, MessageThenTickerDrawnFromWholeLists) {
  // Each reminder draws its message first and its ticker second, so the first one takes 2 and 3
  // and the next 0 and 1. The thanks draws nothing. Later reminders use the seeded generator.
  Random::QueueInts({2, 3, 0, 1});
  Launch(At(10, 0, 0));
  LocalNotification texts;
  auto rem = Reminders();
  EXPECT_EQ(rem[0].message, texts.arrStrMessage[2]);
  EXPECT_EQ(rem[0].ticker, texts.arrStrTicker[3]);
  EXPECT_EQ(rem[1].message, texts.arrStrMessage[0]);
  EXPECT_EQ(rem[1].ticker, texts.arrStrTicker[1]);
  // Over the year every text comes up.
  std::set<std::string> messages, tickers;
  for (const auto& r : rem) messages.insert(r.message), tickers.insert(r.ticker);
  EXPECT_EQ(messages.size(), 3u);
  EXPECT_EQ(tickers.size(), 4u);
}

TEST_F(LocalNotificationTest, LaterLaunchesScheduleNothing) {
  Launch(At(10, 0, 0));
  const size_t first = facility->sent.size();
  // The next morning, and then the evening of the first day: neither the date nor the hour brings
  // the reminders back.
  Launch(At(9, 0, 0) + std::chrono::hours(24));
  Launch(At(20, 0, 0));
  EXPECT_EQ(facility->sent.size(), first);
  // A key written by an earlier install holds too.
  SetUp();
  // Any stored value marks the first launch as done; the number itself is not compared with the
  // clock.
  Settings::SetString("FirstTimeOpenApp", "12345");
  Launch(At(10, 0, 0));
  EXPECT_TRUE(facility->sent.empty());
}

namespace {
// Sees what the store holds when each request arrives.
class KeyWatcher final : public Notifications {
 public:
  int Send(const NotificationRequest&) override {
    keyAtSend.push_back(Settings::GetString("FirstTimeOpenApp"));
    return 1;
  }
  void CancelAll() override {}
  std::vector<std::string> keyAtSend;
};
}  // namespace

TEST_F(LocalNotificationTest, KeyIsStoredBeforeAnythingIsSent) {
  auto w = std::make_shared<KeyWatcher>();
  KeyWatcher* watcher = w.get();
  ServiceRegistry::Provide<Notifications>(w);
  Launch(At(10, 0, 0));
  ASSERT_EQ(watcher->keyAtSend.size(), 56u);
  // With the key in place before the first request, a launch that breaks off while sending is not
  // repeated.
  for (const auto& k : watcher->keyAtSend) EXPECT_FALSE(k.empty());
}

TEST_F(LocalNotificationTest, RefusedRequestsStillMarkTheLaunch) {
  facility->refuse = true;
  Launch(At(10, 0, 0));
  EXPECT_FALSE(Settings::GetString("FirstTimeOpenApp").empty());
  facility->refuse = false;
  // The facility accepts requests again, yet nothing is sent: refused reminders are not tried a
  // second time.
  Launch(At(10, 0, 0));
  EXPECT_TRUE(facility->sent.empty());
}

TEST_F(LocalNotificationTest, CancelAllReachesTheFacility) {
  Launch(At(10, 0, 0));
  // A new object does the cancelling, so the reminders are not tied to the one that sent them.
  LocalNotification().NotificationCancelAll();
  EXPECT_EQ(facility->cancels, 1);
  EXPECT_TRUE(facility->Scheduled().empty());
}

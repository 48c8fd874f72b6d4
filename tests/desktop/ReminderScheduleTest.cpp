// The first launch's reminders end to end: the game's schedule through the desktop facility to
// a private session bus, for a first launch at 10:00 and one at 20:00, and what reaches the
// notification service as the clock runs on.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>

#include "../platform/PrivateBus.h"
#include "platform/engine/Random.h"
#include "platform/engine/ServiceRegistry.h"
#include "platform/services/DesktopNotifications.h"
#include "platform/store/Settings.h"
#include "services/LocalNotification.h"

namespace fs = std::filesystem;

namespace {
class ReminderSchedule : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    setenv("TZ", "XST-3", 1);  // three hours east of UTC
    tzset();
    std::string pattern = (fs::temp_directory_path() / "lremind-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
    Settings::DeleteAll();
    Random::InitState(11);
  }
  void TearDown() override {
    ServiceRegistry::Remove<Notifications>();
    Settings::DeleteAll();
    unsetenv("TZ");
    tzset();
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  // 2027-03-10 at the given local hour.
  static int64_t At(int hour) {
    std::tm t{};
    t.tm_year = 127;
    t.tm_mon = 2;
    t.tm_mday = 10;
    t.tm_hour = hour;
    t.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&t));
  }
  fs::path root;
  int64_t clock = 0;
};
}  // namespace

TEST_P(ReminderSchedule, FirstLaunchReachesTheTimerAndTheNotificationService) {
  const int hour = GetParam();
  PrivateBus bus(root / "bus", {});
  ASSERT_TRUE(bus.ok());
  clock = At(hour);
  DesktopNotifications::Options o;
  o.dataDir = root / "data";
  fs::create_directories(o.dataDir);
  o.unitDir = root / "units";
  o.remindTool = "/usr/libexec/lustrane/lustrane-remind";
  o.busAddress = bus.address();
  o.icon = "lustrane";
  o.now = [this] { return clock; };
  auto facility = std::make_shared<DesktopNotifications>(o);
  ServiceRegistry::Provide<Notifications>(facility);

  LocalNotification game;
  game.now = [this] { return LocalNotification::Clock::from_time_t(static_cast<std::time_t>(clock)); };
  game.SetNotificationOffline();
  facility->Tick();

  // The timer holds the thank-you and every reminder, each at 18:50 local (15:50 UTC).
  std::ifstream in(o.unitDir / (facility->UnitName() + ".timer"));
  std::stringstream text;
  text << in.rdbuf();
  std::vector<std::string> calendar;
  for (std::string line; std::getline(text, line);)
    if (line.rfind("OnCalendar=", 0) == 0) calendar.push_back(line.substr(11));
  const size_t reminders = hour < 18 ? 55 : 54;
  ASSERT_EQ(calendar.size(), reminders + 1);
  EXPECT_EQ(calendar[0], hour < 18 ? "2027-03-10 07:00:10 UTC" : "2027-03-10 17:00:10 UTC");
  EXPECT_EQ(calendar[1], hour < 18 ? "2027-03-10 15:50:00 UTC" : "2027-03-11 15:50:00 UTC");
  EXPECT_EQ(calendar.back(), "2028-03-09 15:50:00 UTC");  // day 365 after the launch day
  for (size_t i = 1; i < calendar.size(); ++i) EXPECT_NE(calendar[i].find(" 15:50:00 UTC"), std::string::npos);
  std::printf("first launch %02d:00 local (UTC+3): %zu timer entries, first %s, then %s ... %s\n", hour,
              calendar.size(), calendar[0].c_str(), calendar[1].c_str(), calendar.back().c_str());

  // Ten seconds on: the thank-you reaches the service; at the first evening, a reminder.
  clock += 10;
  facility->Tick();
  ASSERT_EQ(bus.Calls("Notify").size(), 1u);
  EXPECT_EQ(bus.Calls("Notify")[0].args[3], "Thank you! Installing is successful!");
  EXPECT_EQ(bus.Calls("Notify")[0].hints["x-lustrane-ticker"], "Thanks");
  clock = At(18) + 50 * 60 + (hour < 18 ? 0 : 86400);
  facility->Tick();
  auto notes = bus.Calls("Notify");
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[1].args[2], "LUSTRANE");
  for (const auto& n : notes)
    std::printf("  listener: Notify app=%s icon=%s summary=%s body=\"%s\" ticker=\"%s\"\n", n.args[0].c_str(),
                n.args[1].c_str(), n.args[2].c_str(), n.args[3].c_str(), n.hints.at("x-lustrane-ticker").c_str());
  EXPECT_EQ(ReminderFile(o.dataDir).Load().size(), reminders - 1);
}

INSTANTIATE_TEST_SUITE_P(LaunchHours, ReminderSchedule, ::testing::Values(10, 20));

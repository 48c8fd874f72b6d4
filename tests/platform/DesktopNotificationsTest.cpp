// Desktop notifications against a private session bus: what reaches the notification service
// and the service manager, the unit files, and the reminder file that outlives the game.
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "PrivateBus.h"
#include "platform/engine/Log.h"
#include "platform/services/DesktopNotifications.h"

// POSIX leaves this declaration to the program. The timer tool test passes it to posix_spawn so
// the child runs with the same environment as the test.
extern char** environ;
namespace fs = std::filesystem;

namespace {
// Due times in the expectations are offsets from this moment: a delay of 10 gives 08:00:10 and one
// of 3600 gives 09:00:00 on the same day.
constexpr int64_t kStart = 1'800'000'000;  // 2027-01-15 08:00:00 UTC

// A file that cannot be opened reads as an empty string, so a missing unit file shows up as a
// failed search for its text and not as an exception.
std::string ReadAll(const fs::path& f) {
  std::ifstream in(f);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The ticker is built from the id, so a notification seen on the bus can be traced back to its
// request: id 99999 gives "ticker 99999".
NotificationRequest Request(int id, int64_t delay, const std::string& message) {
  NotificationRequest r;
  r.id = id;
  r.delaySeconds = delay;
  r.title = "LUSTRANE";
  r.message = message;
  r.ticker = "ticker " + std::to_string(id);
  r.smallIcon = "star";
  r.largeIcon = "app_icon";
  return r;
}

// Gives each test its own temporary folder, a clock that moves only when the test adds to it, and
// a copy of every log line. The notification objects are locals of the tests, so they are gone
// before TearDown removes the folder they write to.
class DesktopNotificationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "lnotify-XXXXXX").string();
    // mkdtemp replaces the X characters in place, which is why the pattern is a mutable string and
    // root is taken from it only afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
    // A folder name that needs quoting in a unit file, and a specifier that must not expand.
    data = root / "my data %h";
    fs::create_directories(data);
    // The listener holds a pointer to this fixture, so TearDown has to unset it before the fixture
    // is destroyed.
    Log::SetListener([this](Log::Level, std::string_view t) { logs.emplace_back(t); });
  }
  void TearDown() override {
    Log::SetListener(nullptr);
    std::error_code ec;
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // fail the test.
    fs::remove_all(root, ec);
  }
  DesktopNotifications::Options Options(const std::string& address) {
    DesktopNotifications::Options o;
    o.dataDir = data;
    o.unitDir = root / "units";
    // The space in this path makes the ExecStart check depend on correct quoting.
    o.remindTool = "/opt/game dir/lustrane-remind";
    o.busAddress = address;
    o.icon = "/opt/game dir/lustrane.png";
    // Read through the fixture at each call, so adding to clock moves time for an object that
    // already exists.
    o.now = [this] { return clock; };
    return o;
  }
  // Counts matching lines rather than looking for one, so an expected 1 also catches a message
  // that is logged again on each tick.
  int Logged(const std::string& part) const {
    int n = 0;
    for (const auto& l : logs) n += l.find(part) != std::string::npos;
    return n;
  }
  fs::path root, data;
  int64_t clock = kStart;
  std::vector<std::string> logs;
};
}  // namespace

TEST_F(DesktopNotificationsTest, ScheduleStartsOneTimerAndDueReminderReachesService) {
  PrivateBus bus(root / "bus", {});
  ASSERT_TRUE(bus.ok());
  DesktopNotifications n(Options(bus.address()));
  EXPECT_GT(n.Send(Request(99999, 10, "thanks")), 0);
  EXPECT_GT(n.Send(Request(0, 3600, "first")), 0);
  // 86400 * 365 is 31,536,000 seconds. No 29 February lies between the two dates, so the due time
  // falls on 2028-01-15 at the same hour.
  EXPECT_GT(n.Send(Request(1, 86400 * 365, "last")), 0);
  n.Tick();  // the frame's requests go to the service manager together

  const std::string timer = n.UnitName() + ".timer";
  std::vector<std::string> order;
  for (const auto& c : bus.Calls()) order.push_back(c.method);
  // Three requests lead to one round of calls, because Send leaves the service manager alone until
  // Tick.
  EXPECT_EQ(order, (std::vector<std::string>{"Reload", "EnableUnitFiles", "RestartUnit"}));
  EXPECT_EQ(bus.Calls("EnableUnitFiles").at(0).args, std::vector<std::string>{timer});
  EXPECT_EQ(bus.Calls("RestartUnit").at(0).args, (std::vector<std::string>{timer, "replace"}));

  const std::string timerText = ReadAll(n.unitDir() / timer);
  EXPECT_NE(timerText.find("OnCalendar=2027-01-15 08:00:10 UTC\n"), std::string::npos) << timerText;
  EXPECT_NE(timerText.find("OnCalendar=2027-01-15 09:00:00 UTC\n"), std::string::npos);
  EXPECT_NE(timerText.find("OnCalendar=2028-01-15 08:00:00 UTC\n"), std::string::npos);
  EXPECT_NE(timerText.find("Persistent=true"), std::string::npos);
  EXPECT_NE(timerText.find("WantedBy=timers.target"), std::string::npos);
  const std::string service = ReadAll(n.unitDir() / (n.UnitName() + ".service"));
  // The percent sign of the folder name must be doubled, since systemd would expand a single %h to
  // the home directory. The quotes keep each path with a space as one argument.
  EXPECT_NE(service.find("ExecStart=\"/opt/game dir/lustrane-remind\" \"--data-dir\" \"" + root.string() +
                         "/my data %%h\"\n"),
            std::string::npos)
      << service;

  // After 9 of the 10 seconds nothing may show. The next second makes the clock equal to the due
  // time, so the comparison has to include the due second itself.
  clock += 9;
  n.Tick();
  EXPECT_TRUE(bus.Calls("Notify").empty());
  clock += 1;
  n.Tick();
  ASSERT_TRUE(bus.WaitFor([](auto& c) { return !c.empty() && c.back().method == "Notify"; }));
  auto note = bus.Calls("Notify").at(0);
  EXPECT_EQ(note.args, (std::vector<std::string>{"Lustrane", "/opt/game dir/lustrane.png", "LUSTRANE", "thanks"}));
  EXPECT_EQ(note.hints["x-lustrane-ticker"], "ticker 99999");
  EXPECT_EQ(note.hints["desktop-entry"], "io.lustrane.Lustrane");
  EXPECT_EQ(note.hints.count("sound-name"), 1u);
  // The shown reminder has left the file, and the two later ones stay with the earlier due time
  // first.
  auto kept = ReminderFile(data).Load();
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].id, 0);
  n.Tick();
  EXPECT_EQ(bus.Calls("Notify").size(), 1u);  // shown once
}

TEST_F(DesktopNotificationsTest, CancelAllStopsDisablesAndRemovesEverything) {
  PrivateBus bus(root / "bus", {});
  ASSERT_TRUE(bus.ok());
  DesktopNotifications n(Options(bus.address()));
  n.Send(Request(3, 60, "soon"));
  n.Tick();
  ASSERT_TRUE(fs::exists(n.unitDir() / (n.UnitName() + ".timer")));
  // Remembers how many calls scheduling made, so that only those made by CancelAll are compared
  // below.
  const size_t before = bus.Calls().size();
  n.CancelAll();
  auto calls = bus.Calls();
  std::vector<std::string> order;
  for (size_t i = before; i < calls.size(); ++i) order.push_back(calls[i].method);
  EXPECT_EQ(order, (std::vector<std::string>{"StopUnit", "DisableUnitFiles", "Reload"}));
  EXPECT_FALSE(fs::exists(n.unitDir() / (n.UnitName() + ".timer")));
  EXPECT_FALSE(fs::exists(n.unitDir() / (n.UnitName() + ".service")));
  EXPECT_TRUE(ReminderFile(data).Load().empty());
  // This is 60 seconds past the due time, so a reminder that survived the cancel would show here.
  clock += 120;
  n.Tick();
  EXPECT_TRUE(bus.Calls("Notify").empty());
}

TEST_F(DesktopNotificationsTest, SameIdReplacesTheKeptReminder) {
  // Nothing listens at this path. No Tick runs either, so the file checked below was written by
  // Send alone.
  DesktopNotifications n(Options("unix:path=" + (root / "none").string()));
  n.Send(Request(7, 100, "old"));
  n.Send(Request(7, 200, "new"));
  auto kept = ReminderFile(data).Load();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].message, "new");
  EXPECT_EQ(kept[0].due, kStart + 200);
}

TEST_F(DesktopNotificationsTest, WithoutBusTheScheduleIsKeptAndTheNextLaunchShowsTheNewestDue) {
  {
    // The inner block ends this object before the next one is built on the same folder, as when
    // the game is closed and started again.
    DesktopNotifications n(Options("unix:path=" + (root / "no-bus").string()));
    n.Send(Request(0, 60, "older"));
    n.Send(Request(1, 120, "newer"));
    n.Send(Request(2, 86400, "tomorrow"));
    n.Tick();
    // 130 seconds passes the first two due times (60 and 120) but not the third. The second Tick
    // is there to catch a repeated log line.
    clock += 130;
    n.Tick();
    n.Tick();
    EXPECT_EQ(Logged("the schedule is kept"), 1) << "one line, not one a frame";
    EXPECT_EQ(ReminderFile(data).Load().size(), 3u);
  }
  clock += 3600;
  PrivateBus bus(root / "bus", {});
  ASSERT_TRUE(bus.ok());
  DesktopNotifications next(Options(bus.address()));
  next.Tick();
  // Searches all recorded calls, because the new launch may also talk to the service manager and
  // Notify need not be the last.
  ASSERT_TRUE(bus.WaitFor([](auto& c) {
    for (auto& x : c) if (x.method == "Notify") return true;
    return false;
  }));
  auto notes = bus.Calls("Notify");
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].args[3], "newer");
  auto kept = ReminderFile(data).Load();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].message, "tomorrow");
  // Two reminders were due: the newest is shown and the other is only counted, which makes one
  // missed. Both leave the file.
  EXPECT_EQ(Logged("1 missed while away"), 1);
}

TEST_F(DesktopNotificationsTest, WithoutServiceManagerDueRemindersStillShowFromTheGame) {
  PrivateBus bus(root / "bus", {.notifications = true, .serviceManager = false});
  ASSERT_TRUE(bus.ok());
  DesktopNotifications n(Options(bus.address()));
  n.Send(Request(99999, 10, "thanks"));
  n.Tick();
  EXPECT_EQ(Logged("no service manager"), 1);
  clock += 10;
  n.Tick();
  EXPECT_EQ(bus.Calls("Notify").size(), 1u);
  EXPECT_TRUE(ReminderFile(data).Load().empty());
}

TEST_F(DesktopNotificationsTest, RefusedNotificationIsKeptForLater) {
  PrivateBus bus(root / "bus", {.notifications = false, .serviceManager = true});
  ASSERT_TRUE(bus.ok());
  DesktopNotifications n(Options(bus.address()));
  n.Send(Request(0, 5, "later"));
  // The clock moves before the first Tick, so the reminder is already due when the bus is first
  // used.
  clock += 5;
  n.Tick();
  EXPECT_EQ(ReminderFile(data).Load().size(), 1u);
  EXPECT_EQ(Logged("kept for later"), 1);
}

TEST(ExecQuoteTest, ReadsBackUnchangedOrIsRefused) {
  // An empty out means the text is refused. Percent and dollar signs are doubled because systemd
  // expands both, quotes and backslashes get a backslash, and control characters such as a newline
  // or a tab are turned down.
  struct Case {
    std::string in;
    std::optional<std::string> out;
  } cases[] = {
      {"/usr/bin/x", "\"/usr/bin/x\""},
      {"/a b/c", "\"/a b/c\""},
      {"q\"uote", "\"q\\\"uote\""},
      {"back\\slash", "\"back\\\\slash\""},
      {"100%h", "\"100%%h\""},
      {"$HOME", "\"$$HOME\""},
      {"line\nbreak", std::nullopt},
      {"tab\there", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(DesktopNotifications::ExecQuote(c.in), c.out) << c.in;
}

#ifdef LUSTRANE_REMIND
// Built only when the build defines the tool's path. It runs the real program as a separate
// process against the private bus and the shared reminder file.
TEST_F(DesktopNotificationsTest, TimerToolShowsWhatIsDueAndForgetsIt) {
  PrivateBus bus(root / "bus", {});
  ASSERT_TRUE(bus.ok());
  // The child process cannot see the fixture's clock, so the due times are set around the real
  // time, with margins of at least a minute.
  const int64_t now = static_cast<int64_t>(std::time(nullptr));
  ReminderFile(data).Update([&](std::vector<Reminder>& list) {
    list.push_back({0, now - 86400, "LUSTRANE", "yesterday", "t0", "icon", true});
    list.push_back({1, now - 60, "LUSTRANE", "a minute ago", "t1", "icon", true});
    list.push_back({2, now + 86400, "LUSTRANE", "tomorrow", "t2", "icon", true});
  });
  std::string address = bus.address();
  std::string dir = data.string();
  // argv needs mutable pointers, hence the casts and the named strings, which must live until the
  // spawn. The null pointer ends the list.
  char* argv[] = {const_cast<char*>(LUSTRANE_REMIND), const_cast<char*>("--data-dir"), dir.data(),
                  const_cast<char*>("--bus"), address.data(), nullptr};
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, LUSTRANE_REMIND, nullptr, nullptr, argv, environ), 0);
  int status = -1;
  // Once the child has been waited for, it can send nothing more, so the calls and the file can be
  // checked without polling.
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // The exit status has a meaning only after a normal exit, so that is tested first.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  auto notes = bus.Calls("Notify");
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].args[3], "a minute ago");
  auto kept = ReminderFile(data).Load();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].id, 2);
}
#endif

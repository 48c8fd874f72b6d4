/*
 * Runs a private D-Bus daemon for tests and answers on it as the notification service, the systemd
 * manager or both, recording the calls it handles. The constructor writes a configuration, starts
 * the daemon and waits for a listener thread to claim its names. That thread alone uses the bus
 * connection; its handlers append to a list guarded by a mutex, which test threads read through
 * copies. The destructor stops the thread first and the daemon after it.
 */
#include "PrivateBus.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <fstream>

extern char** environ;
namespace fs = std::filesystem;

struct BusHandlers {
  // Records one notification. The strings read here point into the message, so they are copied
  // into the BusCall while the message is still alive.
  static int Notify(sd_bus_message* m, void* userdata, sd_bus_error*) {
    auto* self = static_cast<PrivateBus*>(userdata);
    const char *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
    uint32_t replaces = 0;
    int r = sd_bus_message_read(m, "susss", &app, &replaces, &icon, &summary, &body);
    if (r < 0) return r;
    BusCall call{"Notify", {app, icon, summary, body}, {}};
    // The list of actions is not recorded, but it has to be skipped to reach the hints that follow
    // it.
    sd_bus_message_skip(m, "as");
    sd_bus_message_enter_container(m, 'a', "{sv}");
    // Gives zero at the end of the array and a negative value on an error; both end the loop.
    while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
      const char* key = nullptr;
      sd_bus_message_read(m, "s", &key);
      char type = 0;
      const char* contents = nullptr;
      // A variant can hold any type, so its contents are looked at before it is entered. Strings,
      // bytes and booleans are kept as text, so a byte of 2 becomes "2"; anything else is stepped
      // over and kept as "?".
      sd_bus_message_peek_type(m, &type, &contents);
      sd_bus_message_enter_container(m, 'v', contents);
      std::string value;
      if (contents[0] == 's') {
        const char* s = nullptr;
        sd_bus_message_read_basic(m, 's', &s);
        value = s;
      } else if (contents[0] == 'y') {
        uint8_t y = 0;
        sd_bus_message_read_basic(m, 'y', &y);
        value = std::to_string(y);
      } else if (contents[0] == 'b') {
        // sd-bus writes a boolean into a full int, so a C++ bool would be too small here.
        int b = 0;
        sd_bus_message_read_basic(m, 'b', &b);
        value = b ? "true" : "false";
      } else {
        sd_bus_message_skip(m, contents);
        value = "?";
      }
      // Two exits, the variant first and then the dictionary entry around it.
      sd_bus_message_exit_container(m);
      sd_bus_message_exit_container(m);
      call.hints[key] = value;
    }
    sd_bus_message_exit_container(m);
    uint32_t id = 0;
    {
      std::lock_guard lock(self->mutex_);
      self->calls_.push_back(call);
      // The id is the number of calls recorded so far, of whatever method, so it is never zero and
      // never repeats. Taking it under the same lock as the append keeps the two in step.
      id = static_cast<uint32_t>(self->calls_.size());
    }
    return sd_bus_reply_method_return(m, "u", id);
  }

  static void Keep(void* userdata, BusCall call) {
    auto* self = static_cast<PrivateBus*>(userdata);
    std::lock_guard lock(self->mutex_);
    self->calls_.push_back(std::move(call));
  }

  static int Reload(sd_bus_message* m, void* u, sd_bus_error*) {
    Keep(u, {"Reload", {}, {}});
    return sd_bus_reply_method_return(m, "");
  }
  // Reads an array of strings and copies each one, since the originals belong to the message.
  static std::vector<std::string> Strings(sd_bus_message* m) {
    std::vector<std::string> out;
    sd_bus_message_enter_container(m, 'a', "s");
    const char* s = nullptr;
    while (sd_bus_message_read(m, "s", &s) > 0) out.push_back(s);
    sd_bus_message_exit_container(m);
    return out;
  }
  static int Enable(sd_bus_message* m, void* u, sd_bus_error*) {
    // Only the unit names are kept; the flags that follow them in the message are left unread.
    Keep(u, {"EnableUnitFiles", Strings(m), {}});
    // The values after the signature fill it in: true for the boolean, then an array of zero
    // entries.
    return sd_bus_reply_method_return(m, "ba(sss)", 1, 0);
  }
  static int Disable(sd_bus_message* m, void* u, sd_bus_error*) {
    Keep(u, {"DisableUnitFiles", Strings(m), {}});
    return sd_bus_reply_method_return(m, "a(sss)", 0);
  }
  static int Unit(sd_bus_message* m, void* u, const char* method) {
    const char *name = nullptr, *mode = nullptr;
    sd_bus_message_read(m, "ss", &name, &mode);
    Keep(u, {method, {name, mode}, {}});
    // Every start or stop request is answered with the same job path; no job stands behind it.
    return sd_bus_reply_method_return(m, "o", "/org/freedesktop/systemd1/job/1");
  }
  static int Restart(sd_bus_message* m, void* u, sd_bus_error*) { return Unit(m, u, "RestartUnit"); }
  static int Stop(sd_bus_message* m, void* u, sd_bus_error*) { return Unit(m, u, "StopUnit"); }
};

namespace {
const sd_bus_vtable kNotifyTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Notify", "susssasa{sv}i", "u", BusHandlers::Notify, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END};
// The signatures have to match what the handlers read and reply, since sd-bus checks incoming
// arguments against them before it calls a handler.
const sd_bus_vtable kManagerTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Reload", "", "", BusHandlers::Reload, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("EnableUnitFiles", "asbb", "ba(sss)", BusHandlers::Enable, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("DisableUnitFiles", "asb", "a(sss)", BusHandlers::Disable, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("RestartUnit", "ss", "o", BusHandlers::Restart, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("StopUnit", "ss", "o", BusHandlers::Stop, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END};
}  // namespace

PrivateBus::PrivateBus(const fs::path& folder, Roles roles) {
  fs::create_directories(folder);
  const fs::path socket = folder / "bus";
  const fs::path config = folder / "bus.conf";
  address_ = "unix:path=" + socket.string();
  // The stream closes at the end of this statement, so the configuration is complete on the disk
  // before the daemon reads it.
  std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                           "<busconfig><type>session</type><listen>" << address_ << "</listen>"
                           "<auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                           "<allow eavesdrop=\"true\"/>"
                           "<allow own=\"*\"/></policy></busconfig>\n";
  // No service folders in the configuration: nothing on this machine is started on demand.
  std::string cfgArg = "--config-file=" + config.string();
  // With --nofork the daemon stays the direct child of this process, so the pid from the spawn is
  // the one to signal and wait for.
  char* argv[] = {const_cast<char*>("dbus-daemon"), const_cast<char*>(cfgArg.c_str()), const_cast<char*>("--nofork"), nullptr};
  pid_t pid = -1;
  if (posix_spawnp(&pid, "dbus-daemon", nullptr, nullptr, argv, environ) != 0) return;
  daemon_ = pid;
  // One deadline of five seconds covers both waits, for the socket and for the listener.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!fs::exists(socket) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (!fs::exists(socket)) return;
  listener_ = std::thread([this, roles] { Listen(roles); });
  while (!ready_ && !failed_ && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ok_ = ready_ && !failed_;
}

void PrivateBus::Listen(Roles roles) {
  sd_bus* bus = nullptr;
  sd_bus_slot *a = nullptr, *b = nullptr;
  int r = -1;
  // The socket file appears a moment before the daemon listens on it: try again briefly.
  for (int attempt = 0; attempt < 100 && r < 0; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // A connection that failed to start can't be used again, so each attempt drops the last one
    // and builds anew. On the first pass the pointer is null, which the call accepts.
    bus = sd_bus_flush_close_unref(bus);
    r = sd_bus_new(&bus);
    if (r >= 0) r = sd_bus_set_address(bus, address_.c_str());
    if (r >= 0) r = sd_bus_set_bus_client(bus, 1);
    if (r >= 0) r = sd_bus_start(bus);
  }
  if (r >= 0 && roles.notifications) {
    // The object is added before the name is claimed, so whoever sees the name on the bus already
    // finds something that answers.
    r = sd_bus_add_object_vtable(bus, &a, "/org/freedesktop/Notifications", "org.freedesktop.Notifications", kNotifyTable, this);
    if (r >= 0) r = sd_bus_request_name(bus, "org.freedesktop.Notifications", 0);
  }
  if (r >= 0 && roles.serviceManager) {
    r = sd_bus_add_object_vtable(bus, &b, "/org/freedesktop/systemd1", "org.freedesktop.systemd1.Manager", kManagerTable, this);
    if (r >= 0) r = sd_bus_request_name(bus, "org.freedesktop.systemd1", 0);
  }
  if (r < 0) {
    failed_ = true;
  } else {
    ready_ = true;
    while (!stop_) {
      r = sd_bus_process(bus, nullptr);
      if (r < 0) break;
      // Waits 20,000 microseconds at most, so stop_ is noticed within about 20 ms even on a silent
      // bus. After handled work the loop goes round at once, as more may be queued.
      if (r == 0) sd_bus_wait(bus, 20'000);
    }
  }
  sd_bus_slot_unref(a);
  sd_bus_slot_unref(b);
  sd_bus_flush_close_unref(bus);
}

PrivateBus::~PrivateBus() {
  stop_ = true;
  // Joined before the daemon is stopped and before the members go, since the thread uses both.
  // After an early return from the constructor there may be no thread, or no daemon either.
  if (listener_.joinable()) listener_.join();
  if (daemon_ > 0) {
    kill(daemon_, SIGTERM);
    // Collects the ended child, which would otherwise stay behind as a zombie.
    waitpid(daemon_, nullptr, 0);
  }
}

// Hands out a copy made under the lock, so callers can walk it while new calls arrive.
std::vector<BusCall> PrivateBus::Calls() {
  std::lock_guard lock(mutex_);
  return calls_;
}

std::vector<BusCall> PrivateBus::Calls(const std::string& method) {
  std::vector<BusCall> out;
  for (auto& c : Calls())
    if (c.method == method) out.push_back(c);
  return out;
}

// Polls every 10 ms. The predicate gets a copy and runs without the lock, so it doesn't hold up
// the handlers. It is tried before the clock is looked at, so even a timeout of zero checks once.
bool PrivateBus::WaitFor(const std::function<bool(const std::vector<BusCall>&)>& pred, std::chrono::milliseconds timeout) {
  auto until = std::chrono::steady_clock::now() + timeout;
  while (true) {
    if (pred(Calls())) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

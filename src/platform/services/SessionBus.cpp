/*
 * Sends method calls over sd-bus to the notification service and the user's service manager, and
 * waits for each reply up to timeoutUsec. Each method builds its message in steps, with r carrying
 * the first negative errno past the remaining steps to a single check. A Call object holds the
 * message, reply and bus error, so every return path releases them. Open is the way to get a
 * connected object, which owns its connection until destruction.
 */
#include "platform/services/SessionBus.h"

#include <systemd/sd-bus.h>

#include <cstring>

namespace {
constexpr const char* kNotifyName = "org.freedesktop.Notifications";
constexpr const char* kNotifyPath = "/org/freedesktop/Notifications";
constexpr const char* kManagerName = "org.freedesktop.systemd1";
constexpr const char* kManagerPath = "/org/freedesktop/systemd1";
constexpr const char* kManagerIface = "org.freedesktop.systemd1.Manager";

// Prefers the bus error's name and message, sent by the peer, over the errno text. r must be a
// negative errno when no bus error is set, since strerror is given -r.
std::string Describe(const char* what, int r, const sd_bus_error* e) {
  std::string s = what;
  s += ": ";
  if (e && sd_bus_error_is_set(e)) {
    s += e->name ? e->name : "error";
    if (e->message) s += std::string(" (") + e->message + ")";
  } else {
    s += std::strerror(-r);
  }
  return s;
}

// Owns a message and an error for one call.
struct Call {
  sd_bus_message* m = nullptr;
  sd_bus_message* reply = nullptr;
  sd_bus_error error{};  // SD_BUS_ERROR_NULL, whose compound literal is C rather than C++
  // The sd-bus release functions accept null and an unset error, so a call that stopped half-way
  // is cleaned up the same way.
  ~Call() {
    sd_bus_message_unref(m);
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
  }
};
}  // namespace

std::unique_ptr<SessionBus> SessionBus::Open(const std::string& address, std::string& error) {
  sd_bus* bus = nullptr;
  int r = 0;
  if (address.empty()) {
    r = sd_bus_open_user(&bus);
  } else {
    r = sd_bus_new(&bus);
    if (r >= 0) r = sd_bus_set_address(bus, address.c_str());
    // Makes the connection introduce itself to a bus daemon with Hello and get a unique name;
    // without it sd-bus treats the address as a direct peer. It has to be set before the start.
    if (r >= 0) r = sd_bus_set_bus_client(bus, 1);
    if (r >= 0) r = sd_bus_start(bus);
  }
  if (r < 0) {
    error = Describe("no session bus", r, nullptr);
    // bus may still be null here, which unref accepts.
    sd_bus_unref(bus);
    return nullptr;
  }
  return std::unique_ptr<SessionBus>(new SessionBus(bus));
}

// Sends what is still queued before closing; a plain unref would not promise that.
SessionBus::~SessionBus() { sd_bus_flush_close_unref(bus_); }

unsigned SessionBus::Notify(const Notice& n, std::string& error) {
  Call c;
  int r = sd_bus_message_new_method_call(bus_, &c.m, kNotifyName, kNotifyPath, kNotifyName, "Notify");
  // The order and types follow the Notify signature susssasa{sv}i. The 0 after the app name means
  // that no earlier notification is replaced.
  if (r >= 0) r = sd_bus_message_append(c.m, "susss", n.appName.c_str(), 0u, n.icon.c_str(), n.title.c_str(), n.body.c_str());
  // An array is given as its length followed by its elements, so this is an empty list of actions.
  if (r >= 0) r = sd_bus_message_append(c.m, "as", 0);
  // The desktop entry lets the service show the game's name and icon; the ticker has no field
  // of its own in the protocol, so it travels as a hint.
  if (r >= 0) r = sd_bus_message_open_container(c.m, 'a', "{sv}");
  // Appends one key and variant pair, or nothing once a step has failed. The value goes through C
  // varargs, so type must match what is passed: "s" a C string, "b" an int, "y" a uint8_t, which
  // is promoted to int.
  auto hint = [&](const char* key, const char* type, auto value) {
    if (r >= 0) r = sd_bus_message_append(c.m, "{sv}", key, type, value);
  };
  hint("desktop-entry", "s", "io.lustrane.Lustrane");
  hint("urgency", "y", static_cast<uint8_t>(1));
  hint("category", "s", "im.received");
  if (!n.ticker.empty()) hint("x-lustrane-ticker", "s", n.ticker.c_str());
  if (n.sound) hint("sound-name", "s", "message-new-instant");
  else hint("suppress-sound", "b", 1);
  if (r >= 0) r = sd_bus_message_close_container(c.m);
  // An expiry of -1 leaves the display time to the notification service.
  if (r >= 0) r = sd_bus_message_append(c.m, "i", -1);
  if (r < 0) {
    error = Describe("notification does not encode", r, nullptr);
    return 0;
  }
  r = sd_bus_call(bus_, c.m, timeoutUsec, &c.error, &c.reply);
  if (r < 0) {
    error = Describe("notification refused", r, &c.error);
    return 0;
  }
  uint32_t id = 0;
  // The protocol's ids are never 0, which leaves 0 free to mean failure.
  r = sd_bus_message_read(c.reply, "u", &id);
  if (r < 0) {
    error = Describe("notification answer does not read", r, nullptr);
    return 0;
  }
  return id;
}

bool SessionBus::Reload(std::string& error) {
  Call c;
  int r = sd_bus_message_new_method_call(bus_, &c.m, kManagerName, kManagerPath, kManagerIface, "Reload");
  if (r >= 0) r = sd_bus_call(bus_, c.m, timeoutUsec, &c.error, &c.reply);
  // The comma expression stores the text in error, then returns false.
  if (r < 0) return error = Describe("service manager reload", r, &c.error), false;
  return true;
}

bool SessionBus::UnitCall(const char* method, const std::string& unit, std::string& error) {
  Call c;
  int r = sd_bus_message_new_method_call(bus_, &c.m, kManagerName, kManagerPath, kManagerIface, method);
  // "replace" lets the new job take the place of a conflicting one already queued. The manager
  // replies once the job is queued, so true does not mean that the unit has finished restarting or
  // stopping.
  if (r >= 0) r = sd_bus_message_append(c.m, "ss", unit.c_str(), "replace");
  if (r >= 0) r = sd_bus_call(bus_, c.m, timeoutUsec, &c.error, &c.reply);
  if (r < 0) return error = Describe((std::string(method) + " " + unit).c_str(), r, &c.error), false;
  return true;
}

bool SessionBus::UnitFilesCall(const char* method, const std::vector<std::string>& units, bool enable, std::string& error) {
  Call c;
  int r = sd_bus_message_new_method_call(bus_, &c.m, kManagerName, kManagerPath, kManagerIface, method);
  // The unit names form one array argument, which must be closed before the flags are appended. An
  // empty list still encodes, as an empty array.
  if (r >= 0) r = sd_bus_message_open_container(c.m, 'a', "s");
  for (const auto& u : units)
    if (r >= 0) r = sd_bus_message_append(c.m, "s", u.c_str());
  if (r >= 0) r = sd_bus_message_close_container(c.m);
  // Enable: not only until reboot (runtime false), replacing stale links (force true).
  if (r >= 0) r = enable ? sd_bus_message_append(c.m, "bb", 0, 1) : sd_bus_message_append(c.m, "b", 0);
  if (r >= 0) r = sd_bus_call(bus_, c.m, timeoutUsec, &c.error, &c.reply);
  if (r < 0) return error = Describe(method, r, &c.error), false;
  return true;
}

bool SessionBus::EnableUnitFiles(const std::vector<std::string>& units, std::string& error) {
  return UnitFilesCall("EnableUnitFiles", units, true, error);
}
bool SessionBus::DisableUnitFiles(const std::vector<std::string>& units, std::string& error) {
  return UnitFilesCall("DisableUnitFiles", units, false, error);
}
bool SessionBus::RestartUnit(const std::string& unit, std::string& error) { return UnitCall("RestartUnit", unit, error); }
bool SessionBus::StopUnit(const std::string& unit, std::string& error) { return UnitCall("StopUnit", unit, error); }

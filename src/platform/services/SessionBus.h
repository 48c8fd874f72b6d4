#pragma once
// The calls the desktop makes on the session bus: a freedesktop notification, and the user's
// service manager (reload, enable, start and stop a unit). Every call is bounded in time and
// reports failure as text, never throws.
#include <memory>
#include <string>
#include <vector>

struct sd_bus;

class SessionBus {
 public:
  struct Notice {
    std::string appName = "Lustrane";
    std::string icon, title, body, ticker;
    bool sound = true;
  };

  /// Connects to address ("unix:path=…"), or to the user's session bus when empty. Nothing
  /// (error set) when there is no bus.
  static std::unique_ptr<SessionBus> Open(const std::string& address, std::string& error);
  ~SessionBus();
  SessionBus(const SessionBus&) = delete;
  SessionBus& operator=(const SessionBus&) = delete;

  /// Shows a notification through org.freedesktop.Notifications; its id, or 0 on failure.
  unsigned Notify(const Notice& notice, std::string& error);

  /// org.freedesktop.systemd1.Manager methods on the user's service manager.
  bool Reload(std::string& error);
  bool EnableUnitFiles(const std::vector<std::string>& units, std::string& error);
  bool DisableUnitFiles(const std::vector<std::string>& units, std::string& error);
  bool RestartUnit(const std::string& unit, std::string& error);
  bool StopUnit(const std::string& unit, std::string& error);

  /// Microseconds a call may take. Default two seconds.
  uint64_t timeoutUsec = 2'000'000;

 private:
  explicit SessionBus(sd_bus* bus) : bus_(bus) {}
  bool UnitCall(const char* method, const std::string& unit, std::string& error);
  bool UnitFilesCall(const char* method, const std::vector<std::string>& units, bool enable, std::string& error);
  sd_bus* bus_ = nullptr;
};

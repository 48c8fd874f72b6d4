#pragma once
// A private session bus for tests: a dbus-daemon on a socket in a temporary folder, and a
// listener on it that plays the notification service and the user's service manager, keeping
// every call that arrives. Both stop with the object.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct BusCall {
  std::string method;
  /// Notify: app name, icon, summary, body; unit calls: their arguments.
  std::vector<std::string> args;
  /// Notify's hints, each value as text.
  std::map<std::string, std::string> hints;
};

class PrivateBus {
 public:
  struct Roles {
    bool notifications = true;
    bool serviceManager = true;
  };
  /// Starts the daemon in folder and the listener with roles. ok() says whether it worked.
  PrivateBus(const std::filesystem::path& folder, Roles roles);
  ~PrivateBus();

  bool ok() const { return ok_; }
  const std::string& address() const { return address_; }
  std::vector<BusCall> Calls();
  std::vector<BusCall> Calls(const std::string& method);
  /// Waits up to timeout for pred(calls) to hold.
  bool WaitFor(const std::function<bool(const std::vector<BusCall>&)>& pred,
               std::chrono::milliseconds timeout = std::chrono::seconds(5));

 private:
  void Listen(Roles roles);
  std::string address_;
  int daemon_ = -1;
  std::thread listener_;
  std::atomic<bool> stop_{false}, ready_{false}, failed_{false};
  bool ok_ = false;
  std::mutex mutex_;
  std::vector<BusCall> calls_;
  friend struct BusHandlers;
};

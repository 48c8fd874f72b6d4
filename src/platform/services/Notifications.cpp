#include "platform/services/Notifications.h"

#include "platform/engine/Log.h"

namespace {
// Headless runs and tools: nothing leaves the process.
class NoNotifications final : public Notifications {
 public:
  int Send(const NotificationRequest& r) override {
    Log::Info("notification " + std::to_string(r.id) + " not scheduled: no notification facility");
    return -1;
  }
  void CancelAll() override {}
};

std::unique_ptr<Notifications>& Installed() {
  static std::unique_ptr<Notifications> installed;
  return installed;
}
}  // namespace

Notifications& Notifications::Get() {
  static NoNotifications none;
  auto& p = Installed();
  return p ? *p : none;
}

std::unique_ptr<Notifications> Notifications::Install(std::unique_ptr<Notifications> facility) {
  auto before = std::move(Installed());
  Installed() = std::move(facility);
  return before;
}

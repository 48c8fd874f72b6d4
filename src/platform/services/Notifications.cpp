/*
 * Gives callers a facility they can use without a null check, falling back to a silent one when
 * the registry has none.
 */
#include "platform/services/Notifications.h"

#include "platform/engine/Log.h"
#include "platform/engine/ServiceRegistry.h"

namespace {
// Headless runs and tools: nothing leaves the process.
class NoNotifications final : public Notifications {
 public:
  int Send(const NotificationRequest&) override {
    if (!said_) Log::Info("notifications: none scheduled, no notification facility in this run");
    said_ = true;
    return -1;
  }
  void CancelAll() override {}

 private:
  bool said_ = false;
};
}  // namespace

Notifications& Notifications::Get() {
  // Built once and kept until exit, so the returned reference stays valid.
  static NoNotifications none;
  Notifications* n = ServiceRegistry::Get<Notifications>();
  return n ? *n : none;
}

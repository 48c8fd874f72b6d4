#pragma once
// A notification facility for tests: keeps every request it is given and every cancel, and
// refuses requests on demand.
#include <vector>

#include "platform/services/Notifications.h"

class ScriptedNotifications final : public Notifications {
 public:
  struct Sent {
    NotificationRequest request;
    /// How many CancelAll calls came before it.
    int cancelsBefore = 0;
  };
  int Send(const NotificationRequest& request) override;
  void CancelAll() override;

  /// Requests still scheduled (sent after the last CancelAll).
  std::vector<NotificationRequest> Scheduled() const;

  std::vector<Sent> sent;
  int cancels = 0;
  /// Refuse every request from now on (Send returns -1, nothing is kept).
  bool refuse = false;

 private:
  int nextId_ = 1;
};

/*
 * Stamps each accepted request with the number of cancels so far; cancelling just raises that
 * number, which leaves older stamps behind while keeping their records.
 */
#include "platform/services/ScriptedNotifications.h"

int ScriptedNotifications::Send(const NotificationRequest& request) {
  if (refuse) return -1;
  sent.push_back({request, cancels});
  return nextId_++;
}

void ScriptedNotifications::CancelAll() { ++cancels; }

std::vector<NotificationRequest> ScriptedNotifications::Scheduled() const {
  std::vector<NotificationRequest> out;
  for (const auto& s : sent)
    if (s.cancelsBefore == cancels) out.push_back(s.request);
  return out;
}

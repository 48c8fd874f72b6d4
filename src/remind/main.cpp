// lustrane-remind: what the reminder timer runs. Shows the newest reminder that is due from the
// game's data folder through the notification service, and forgets the ones due with it.
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>

#include "platform/engine/Log.h"
#include "platform/services/DesktopNotifications.h"
#include "platform/services/ReminderFile.h"
#include "platform/services/SessionBus.h"

int main(int argc, char** argv) {
  std::string dataDir, address;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if ((a == "--data-dir" || a == "--bus") && i + 1 < argc) {
      (a == "--data-dir" ? dataDir : address) = argv[++i];
    } else {
      std::fprintf(stderr, "usage: lustrane-remind --data-dir DIR [--bus ADDRESS]\n");
      return 2;
    }
  }
  if (dataDir.empty()) {
    std::fprintf(stderr, "lustrane-remind: --data-dir is needed\n");
    return 2;
  }
  std::string error;
  auto bus = SessionBus::Open(address, error);
  if (!bus) {
    Log::Warn("lustrane-remind: " + error + "; the reminders stay for the game's next launch");
    return 1;
  }
  ReminderFile file(dataDir);
  int taken = file.TakeDue(static_cast<int64_t>(std::time(nullptr)),
                          [&](const Reminder& r) { return DesktopNotifications::Show(*bus, r, error); });
  if (!error.empty()) {
    Log::Warn("lustrane-remind: " + error);
    return 1;
  }
  if (taken > 1) Log::Info("lustrane-remind: " + std::to_string(taken - 1) + " missed while away, the newest shown");
  return 0;
}

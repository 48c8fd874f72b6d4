#pragma once
// The local-notification facility: a request shown after a delay, and cancelling everything
// scheduled. Registered in the service registry; game code reaches it through Notifications::Get().
#include <array>
#include <cstdint>
#include <string>

struct NotificationRequest {
  /// The game's own id for it (the facility returns its own, which the game ignores).
  int id = 0;
  /// Whole seconds from now until it shows.
  int64_t delaySeconds = 0;
  std::string title, message;
  /// The short text announced as it arrives.
  std::string ticker;
  bool sound = true, vibrate = true, light = true;
  /// A stock icon of the facility: "heart" or "star".
  std::string smallIcon;
  /// Red, green, blue, alpha, each 0 … 1.
  std::array<float, 4> smallIconColour{0.f, 0.f, 0.f, 1.f};
  /// An image resource of the game ("app_icon").
  std::string largeIcon;
};

class Notifications {
 public:
  virtual ~Notifications() = default;
  /// Schedules one request. Returns the facility's id, or -1 when it was refused.
  virtual int Send(const NotificationRequest& request) = 0;
  /// Cancels every notification scheduled and not shown yet.
  virtual void CancelAll() = 0;

  /// The registered facility; one that keeps nothing when none is registered.
  static Notifications& Get();
};

#pragma once
// The advertising service as the game calls it: ads of three formats, each loaded, shown and
// destroyed by id. Every answer arrives later, on the main thread, through the handlers given
// at load time; none runs inside the call that caused it.
#include <functional>
#include <string>
#include <vector>

enum class AdFormat { Banner, Interstitial, Rewarded };

/// What an ad reports. All optional.
struct AdHandlers {
  std::function<void(const std::string& response)> loaded;
  std::function<void(const std::string& error)> loadFailed;
  std::function<void()> opened;                                // full-screen content opened
  std::function<void(const std::string& error)> openFailed;   // full-screen content could not open
  std::function<void()> closed;                                // full-screen content closed
  std::function<void(const std::string& type, double amount)> rewarded;
  std::function<void(long value, const std::string& currency)> paid;
  std::function<void()> impression;
  std::function<void()> clicked;
};

class IAdsService {
 public:
  virtual ~IAdsService() = default;
  /// Starts loading an ad for a unit id with request keywords; returns its id (never 0).
  virtual int Load(AdFormat format, const std::string& unitId, const std::vector<std::string>& keywords,
                   AdHandlers handlers) = 0;
  /// Loaded and ready to show.
  virtual bool CanShow(int ad) const = 0;
  /// Banner: makes it visible. Full-screen: opens it.
  virtual void Show(int ad) = 0;
  /// Banner: hides it. Full-screen: nothing.
  virtual void Hide(int ad) = 0;
  /// Forgets the ad; its handlers are not called again.
  virtual void Destroy(int ad) = 0;
};

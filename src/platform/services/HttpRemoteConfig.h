#pragma once
// Remote settings on the desktop: one JSON object fetched over HTTPS from an address that is
// a setting of the game ({"MaxCountMenuWin": 3, "mapscene_show_menurate": false, ...}).
// With no address the service is "unavailable". Members that are not a boolean, number or
// text are left out; a document that does not read is a failed fetch and changes nothing.
#include <memory>
#include <string>

#include "platform/services/RemoteConfigValues.h"

class HttpRemoteConfig : public RemoteConfigValues {
 public:
  /// The document's https address; "" leaves the service unavailable.
  explicit HttpRemoteConfig(std::string url) : url_(std::move(url)) {}

  void CheckAvailability(std::function<void(const std::string& status)> done) override;
  void Fetch(double cacheSeconds, std::function<void(const FetchOutcome&)> done) override;

  /// Least real time between two fetches over the network; one asked sooner is throttled.
  /// Default 30 s.
  double minIntervalSeconds = 30.0;
  /// Longest document. Default 64 KiB.
  size_t maxBytes = 64u << 10;
  /// Most members kept. Default 256.
  size_t maxMembers = 256;

  /// Reads a document into values; false when it is not a JSON object.
  bool Parse(const std::string& text, std::map<std::string, RemoteValue>& out) const;

 private:
  std::string url_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // answers after this is gone are dropped
  bool inFlight_ = false;
  double lastFetch_ = -1e9;
};

#pragma once
// Remote settings for tests: the availability answer, and each fetch's outcome, set by the
// test. Answers come at the next frame's poll step.
#include <deque>

#include "platform/services/RemoteConfigValues.h"

class ScriptedRemoteConfig : public RemoteConfigValues {
 public:
  enum class Outcome { Success, Error, Throttled, Pending, Cancelled };
  /// Answer of the availability check. Default "available".
  std::string availability = "available";
  /// Values a successful fetch brings.
  std::map<std::string, RemoteValue> values;
  /// Outcomes of the next fetches; when empty, Success.
  std::deque<Outcome> outcomes;
  int fetches = 0;
  double lastCacheSeconds = -1;

  void CheckAvailability(std::function<void(const std::string& status)> done) override;
  void Fetch(double cacheSeconds, std::function<void(const FetchOutcome&)> done) override;
};

#pragma once
// Remotely tuned settings: defaults registered by the game, a fetch, the last fetch's status,
// activation, and typed reads. Answers arrive on the main thread, later.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>

/// A default or fetched value.
using RemoteValue = std::variant<bool, int64_t, double, std::string>;

/// How the last fetch went.
enum class LastFetchStatus { NoFetchYet, Success, Pending, Failure };
/// Why a failed fetch failed.
enum class FetchFailureReason { None, Throttled, Error };

/// The outcome of one fetch call.
struct FetchOutcome {
  bool cancelled = false;
  bool faulted = false;
};

class IRemoteConfigService {
 public:
  virtual ~IRemoteConfigService() = default;
  /// Asks whether the service can be used; `done` gets "available" or another status name.
  virtual void CheckAvailability(std::function<void(const std::string& status)> done) = 0;
  /// Registers the defaults a successful fetch falls back on for missing keys.
  virtual void SetDefaults(const std::map<std::string, RemoteValue>& defaults) = 0;
  /// Fetches anew when the cache is older than `cacheSeconds` (0: always).
  virtual void Fetch(double cacheSeconds, std::function<void(const FetchOutcome&)> done) = 0;
  virtual LastFetchStatus LastStatus() const = 0;
  virtual FetchFailureReason LastFailureReason() const = 0;
  /// When the last successful fetch happened ("2026-12-25 12:00:00 UTC").
  virtual std::string LastFetchTime() const = 0;
  /// End of the throttle after a throttled fetch.
  virtual std::string ThrottledEnd() const = 0;
  /// Makes the fetched values the ones read.
  virtual bool Activate() = 0;
  /// Typed reads of the active values (a fetched value of the wrong type, or none, reads as
  /// the registered default, and without one as false / 0).
  virtual bool GetBool(const std::string& key) const = 0;
  virtual int64_t GetLong(const std::string& key) const = 0;
};

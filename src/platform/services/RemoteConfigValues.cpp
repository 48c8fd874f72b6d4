/*
 * Holds settings in three layers: registered defaults, values fetched but not yet in use, and
 * active values. A fetch ends in SetSuccess or SetFailure, Activate copies the fetched layer over
 * the active one, and the typed reads try the active value first, then the default, then give
 * false or 0.
 */
#include "platform/services/RemoteConfigValues.h"

#include <cmath>

bool RemoteConfigValues::Activate() {
  if (!hasFetched_) return false;
  // Replaces the whole map, so a key absent from the newest fetch goes back to its default.
  active_ = fetched_;
  return true;
}

const RemoteValue* RemoteConfigValues::Find(const std::string& key) const {
  if (auto it = active_.find(key); it != active_.end()) return &it->second;
  if (auto it = defaults_.find(key); it != defaults_.end()) return &it->second;
  return nullptr;
}

bool RemoteConfigValues::GetBool(const std::string& key) const {
  auto it = active_.find(key);
  if (it != active_.end() && std::holds_alternative<bool>(it->second)) return std::get<bool>(it->second);
  auto d = defaults_.find(key);
  if (d != defaults_.end() && std::holds_alternative<bool>(d->second)) return std::get<bool>(d->second);
  return false;
}

namespace {
// A whole number of a value, when it is one: numbers only (a fraction is cut towards zero,
// beyond the 64-bit range it is clamped).
bool AsLong(const RemoteValue& v, int64_t& out) {
  if (std::holds_alternative<int64_t>(v)) {
    out = std::get<int64_t>(v);
    return true;
  }
  if (std::holds_alternative<double>(v)) {
    double d = std::get<double>(v);
    if (std::isnan(d)) return false;
    // Casting a double outside the int64_t range is undefined, so 1e19 becomes INT64_MAX here; 2.9
    // takes the last branch and gives 2.
    if (d >= 9.2e18) out = INT64_MAX;
    else if (d <= -9.2e18) out = INT64_MIN;
    else out = static_cast<int64_t>(d);
    return true;
  }
  return false;
}
}  // namespace

int64_t RemoteConfigValues::GetLong(const std::string& key) const {
  int64_t out = 0;
  // An active text "12" does not count as a number, so a default of 5 would be returned instead.
  if (auto it = active_.find(key); it != active_.end() && AsLong(it->second, out)) return out;
  if (auto d = defaults_.find(key); d != defaults_.end() && AsLong(d->second, out)) return out;
  return 0;
}

std::string RemoteConfigValues::FormatTime(std::time_t t) {
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[40];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S UTC", &tm);
  return buf;
}

void RemoteConfigValues::SetSuccess(std::map<std::string, RemoteValue> values) {
  fetched_ = std::move(values);
  hasFetched_ = true;
  status_ = LastFetchStatus::Success;
  reason_ = FetchFailureReason::None;
  fetchTime_ = FormatTime(std::time(nullptr));
}

// Fetched values and fetch time stay, so Activate can still apply an earlier success.
void RemoteConfigValues::SetFailure(FetchFailureReason reason, std::string throttledEnd) {
  status_ = LastFetchStatus::Failure;
  reason_ = reason;
  throttledEnd_ = std::move(throttledEnd);
}

/*
 * Turns a downloaded JSON object into typed settings. Fetch first rules out an address that is not
 * https, a request still running and one asked too soon; these refusals answer through the main
 * queue. Otherwise it sends the request, whose callback parses into a local map and passes it on
 * only when the text read as an object.
 */
#include "platform/services/HttpRemoteConfig.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/engine/MainQueue.h"
#include "platform/net/Http.h"

namespace {
double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

void HttpRemoteConfig::CheckAvailability(std::function<void(const std::string& status)> done) {
  std::string status = url_.rfind("https://", 0) == 0 ? "available" : "unavailable";
  MainQueue::Post([done, status] { done(status); });
}

bool HttpRemoteConfig::Parse(const std::string& text, std::map<std::string, RemoteValue>& out) const {
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return false;
  // The limit counts entries in out, so members of an unusable type do not use it up.
  for (auto it = doc.begin(); it != doc.end() && out.size() < maxMembers; ++it) {
    const auto& v = it.value();
    // An unsigned number past the signed range is clamped, not wrapped: 9223372036854775808
    // becomes 9223372036854775807. That test precedes the general integer one, which accepts
    // unsigned values too.
    if (v.is_boolean()) out[it.key()] = v.get<bool>();
    else if (v.is_number_integer() && v.is_number_unsigned() && v.get<uint64_t>() > uint64_t(INT64_MAX)) out[it.key()] = INT64_MAX;
    else if (v.is_number_integer()) out[it.key()] = v.get<int64_t>();
    else if (v.is_number_float()) out[it.key()] = v.get<double>();
    else if (v.is_string()) out[it.key()] = v.get<std::string>();
    else Log::Warn("remote settings: '" + it.key().substr(0, 64) + "' is neither a boolean, a number nor a text; left out");
  }
  return true;
}

void HttpRemoteConfig::Fetch(double cacheSeconds, std::function<void(const FetchOutcome&)> done) {
  (void)cacheSeconds;  // no cache on the desktop: every fetch that is not throttled goes out
  if (url_.rfind("https://", 0) != 0) {
    SetFailure(FetchFailureReason::Error);
    MainQueue::Post([done] { done(FetchOutcome{false, true}); });
    return;
  }
  if (inFlight_) {
    SetPending();
    MainQueue::Post([done] { done(FetchOutcome{false, true}); });
    return;
  }
  const double now = Now();
  if (now - lastFetch_ < minIntervalSeconds) {
    // With a 30 s interval and the last fetch 12.4 s ago, 17.6 s remain, cut to 17 whole seconds.
    std::time_t end = std::time(nullptr) + static_cast<std::time_t>(minIntervalSeconds - (now - lastFetch_));
    SetFailure(FetchFailureReason::Throttled, FormatTime(end));
    MainQueue::Post([done] { done(FetchOutcome{false, true}); });
    return;
  }
  // Stamped at the start, so a request that fails also holds off the next one.
  lastFetch_ = now;
  inFlight_ = true;
  SetPending();
  HttpOptions opt;
  opt.maxBody = maxBytes;
  std::weak_ptr<bool> alive = alive_;
  Http::Get(url_, opt).OnDone([this, alive, done](const HttpResult& r) {
    // Checked before any member is touched; when the object is gone, done is not called either.
    if (alive.expired()) return;
    inFlight_ = false;
    std::map<std::string, RemoteValue> values;
    if (!r.ok()) {
      Log::Warn("remote settings: " + r.status + " (" + r.error + ")");
      SetFailure(FetchFailureReason::Error);
      done(FetchOutcome{false, true});
    } else if (!Parse(r.body, values)) {
      Log::Warn("remote settings: the answer is not a JSON object");
      SetFailure(FetchFailureReason::Error);
      done(FetchOutcome{false, true});
    } else {
      SetSuccess(std::move(values));
      done(FetchOutcome{});
    }
  });
}

/*
 * Answers availability checks and fetches through the main queue, taking each fetch's outcome from
 * the script during the call. The inherited state is updated before the callback runs, so the
 * callback sees the new result.
 */
#include "platform/services/ScriptedRemoteConfig.h"

#include "platform/engine/MainQueue.h"

void ScriptedRemoteConfig::CheckAvailability(std::function<void(const std::string& status)> done) {
  std::string s = availability;
  MainQueue::Post([done, s] { done(s); });
}

void ScriptedRemoteConfig::Fetch(double cacheSeconds, std::function<void(const FetchOutcome&)> done) {
  ++fetches;
  lastCacheSeconds = cacheSeconds;
  Outcome o = Outcome::Success;
  if (!outcomes.empty()) {
    o = outcomes.front();
    outcomes.pop_front();
  }
  MainQueue::Post([this, o, done] {
    switch (o) {
      // values is read when the posted work runs, so edits made after Fetch still count.
      case Outcome::Success: SetSuccess(values); done(FetchOutcome{}); break;
      case Outcome::Error: SetFailure(FetchFailureReason::Error); done(FetchOutcome{false, true}); break;
      case Outcome::Throttled: SetFailure(FetchFailureReason::Throttled, "2026-12-25 13:00:00 UTC"); done(FetchOutcome{false, true}); break;
      case Outcome::Pending: SetPending(); done(FetchOutcome{false, true}); break;
      // A cancelled fetch leaves the stored state untouched.
      case Outcome::Cancelled: done(FetchOutcome{true, false}); break;
    }
  });
}

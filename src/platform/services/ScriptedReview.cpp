/*
 * Counts each call at once and posts its answer, with the error text copied at the time of the
 * request.
 */
#include "platform/services/ScriptedReview.h"

#include "platform/engine/MainQueue.h"

void ScriptedReview::RequestReviewFlow(std::function<void(const std::string& error)> done) {
  ++requests;
  std::string e = requestError;
  MainQueue::Post([done, e] { done(e); });
}

void ScriptedReview::LaunchReviewFlow(std::function<void()> done) {
  ++launches;
  MainQueue::Post([done] { done(); });
}

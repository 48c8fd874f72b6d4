#pragma once
// The review flow for tests: the request's error on demand, and a count of launches.
#include <string>

#include "platform/services/ReviewService.h"

class ScriptedReview : public IReviewService {
 public:
  /// Error of the next requests; "" lets them be launched. Default "".
  std::string requestError;
  int requests = 0, launches = 0;
  void RequestReviewFlow(std::function<void(const std::string& error)> done) override;
  void LaunchReviewFlow(std::function<void()> done) override;
};

#pragma once
// The review flow on the desktop: the game's store page opens in the browser (an address that
// is a setting of the game). With no address the request fails.
#include <string>

#include "platform/services/ReviewService.h"

class StoreReview : public IReviewService {
 public:
  explicit StoreReview(std::string storeUrl) : url_(std::move(storeUrl)) {}
  void RequestReviewFlow(std::function<void(const std::string& error)> done) override;
  void LaunchReviewFlow(std::function<void()> done) override;

 private:
  std::string url_;
};

#include "platform/services/StoreReview.h"

#include "platform/device/Device.h"
#include "platform/engine/MainQueue.h"

void StoreReview::RequestReviewFlow(std::function<void(const std::string& error)> done) {
  std::string err = url_.rfind("https://", 0) == 0 ? "" : "no store page address";
  MainQueue::Post([done, err] { done(err); });
}

void StoreReview::LaunchReviewFlow(std::function<void()> done) {
  if (url_.rfind("https://", 0) == 0) Device::OpenURL(url_);
  // Posted whether or not a page was opened, so a caller waiting for the flow to end always gets
  // its answer.
  MainQueue::Post([done] { done(); });
}

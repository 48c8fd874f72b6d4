#pragma once
// The in-app review flow: request the flow, then launch it. The game learns nothing about
// whether the player rated.
#include <functional>
#include <string>

class IReviewService {
 public:
  virtual ~IReviewService() = default;
  /// Asks for a review flow; `done` gets an error text ("" when it may be launched).
  virtual void RequestReviewFlow(std::function<void(const std::string& error)> done) = 0;
  /// Launches the flow requested last; `done` runs when it is over.
  virtual void LaunchReviewFlow(std::function<void()> done) = 0;
};

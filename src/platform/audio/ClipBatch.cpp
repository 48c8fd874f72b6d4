/*
 * Runs the maker on a worker or in the constructor, and collects a worker's clips without
 * blocking.
 */
#include "platform/audio/ClipBatch.h"

#include <chrono>

ClipBatch::ClipBatch(std::function<Clips()> make) {
  if (background) pending_ = std::async(std::launch::async, std::move(make));
  else clips_ = make();
}

const ClipBatch::Clips& ClipBatch::Ready() {
  // get() leaves the future invalid, so later calls skip this check.
  if (pending_.valid() && pending_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) clips_ = pending_.get();
  return clips_;
}

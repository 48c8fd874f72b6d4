#pragma once
// A set of clips made once: on a worker thread when background making is on (the desktop,
// so the first frame need not wait for the synthesizer), otherwise at once (tests, tools).
#include <functional>
#include <future>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"

class ClipBatch {
 public:
  using Clips = std::vector<std::shared_ptr<AudioClip>>;
  explicit ClipBatch(std::function<Clips()> make);
  /// The clips once made; empty while the worker is still at them. Main thread only.
  const Clips& Ready();
  /// Make batches created from now on in the background. Default off.
  inline static bool background = false;

 private:
  std::future<Clips> pending_;
  Clips clips_;
};

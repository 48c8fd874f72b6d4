// Clip batches: made at once by default, or beside the frames without ever handing out half.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "platform/audio/ClipBatch.h"

namespace {
ClipBatch::Clips Two() {
  ClipBatch::Clips v;
  for (const char* n : {"a", "b"}) {
    auto c = std::make_shared<AudioClip>();
    c->name = n;
    v.push_back(c);
  }
  return v;
}
}  // namespace

TEST(ClipBatch, MadeAtOnceByDefault) {
  ClipBatch b(Two);
  ASSERT_EQ(b.Ready().size(), 2u);
  EXPECT_EQ(b.Ready()[1]->name, "b");
}

TEST(ClipBatch, InTheBackgroundNothingUntilAllIsMade) {
  std::promise<void> go;
  std::shared_future<void> gate = go.get_future().share();
  // The flag is static, so it is raised only while b is constructed and then put back for other
  // tests.
  ClipBatch::background = true;
  ClipBatch b([gate] {
    gate.wait();
    return Two();
  });
  ClipBatch::background = false;
  // The maker is still held at the gate, so this check cannot race with it.
  EXPECT_TRUE(b.Ready().empty());
  go.set_value();
  // Polls up to 500 times, 2 ms apart, so a batch that never arrives fails after about a second
  // instead of hanging.
  for (int i = 0; i < 500 && b.Ready().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_EQ(b.Ready().size(), 2u);
  EXPECT_EQ(b.Ready()[0]->name, "a");
}

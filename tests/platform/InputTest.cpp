// The pointer as the game reads it: one edge a frame, each at its own position.
#include <gtest/gtest.h>

#include "platform/input/Input.h"

namespace {

struct Seen { bool down, up, held; float x, y; };

Seen Frame() {
  Input::BeginFrame();
  return {Input::GetMouseButtonDown(), Input::GetMouseButtonUp(), Input::GetMouseButton(),
          Input::mousePosition.x, Input::mousePosition.y};
}

TEST(InputTest, QueuedTapArrivesAsPressThenReleaseEachAtItsPoint) {
  Input::Reset();
  Input::QueuePointerDown({10, 20});
  Input::QueuePointerMove({15, 25});
  Input::QueuePointerUp({30, 40});
  Input::QueuePointerDown({50, 60});
  Seen f1 = Frame();
  EXPECT_TRUE(f1.down && f1.held && !f1.up);
  EXPECT_FLOAT_EQ(f1.x, 15);  // the move in the same frame follows the press
  Seen f2 = Frame();
  EXPECT_TRUE(f2.up && !f2.held && !f2.down);
  EXPECT_FLOAT_EQ(f2.x, 30);
  EXPECT_FLOAT_EQ(f2.y, 40);
  Seen f3 = Frame();
  EXPECT_TRUE(f3.down && f3.held);
  EXPECT_FLOAT_EQ(f3.y, 60);
  Seen f4 = Frame();
  EXPECT_TRUE(!f4.down && !f4.up && f4.held);  // still held, no new edge
}

TEST(InputTest, BackKeyShowsForOneFrame) {
  Input::Reset();
  Input::QueueBack();
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  Input::BeginFrame();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
}

}  // namespace

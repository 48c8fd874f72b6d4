#pragma once
// Swallows the pointer over its rect (the whole screen without a rect), so nothing behind it,
// UI or world, is pressed while it blocks.
#include "platform/engine/Component.h"

class InputBlocker final : public Component {
 public:
  /// Default on.
  bool blocking = true;
};

#pragma once
// How the bar under the board reads. In level mode it is the clock: in the last 30 s the fill
// turns red and pulses and the seconds left stand on the bar, so the time left stays readable
// to the very end however thin the fill gets. In classic mode it fills with score towards the
// level's target, which it shows.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class Image;
class Text;

class TimebarLook : public Component {
 public:
  /// Seconds left below which the clock warns.
  static constexpr float kWarnSeconds = 30.f;

  Ref<Image> fill;
  Ref<Text> label;
  bool classic = false;

  void Update() override;
};

#pragma once
// A two-way tween of one property between `from` and `to`: a panel opens with PlayForward
// and closes with PlayBackward. Runs on real time by default, because panels open while the
// game clock is frozen. Position is the local position (a UI element's anchored position);
// Scale the local scale x and y; Alpha (from.x → to.x) the alpha of the object's sprite and UI
// graphics (and, with `children`, of every graphic below it).
#include <functional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

class Tween : public Component {
 public:
  enum class Prop { Position, Scale, Alpha };
  enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutBack, OutElastic };

  /// Default Scale.
  Prop prop = Prop::Scale;
  Vector3 from, to;
  /// Seconds from one end to the other. Default 0.3.
  float duration = 0.3f;
  /// Default OutBack.
  Ease ease = Ease::OutBack;
  /// Real time (true, the default) or game time.
  bool ignoreTimeScale = true;
  /// Alpha reaches the graphics of the children too. Default on.
  bool children = true;
  /// Called at every completion, either direction, after the one-time callback.
  std::vector<std::function<void()>> onFinished;

  /// Runs towards `to` from where it stands (from `from` when it stood at the end);
  /// `done` is called once when it arrives.
  void PlayForward(std::function<void()> done = {});
  /// Runs back towards `from` (from `to` when it stood at the start).
  void PlayBackward(std::function<void()> done = {});
  bool isPlaying() const { return playing_; }
  /// Position between the ends, 0 at `from`, 1 at `to`.
  float factor() const { return factor_; }
  /// Jumps to a position between the ends and applies it, without playing.
  void Sample(float factor);
  /// Stops without calling anything.
  void Stop() { playing_ = false; done_ = {}; }

  /// The easing curve at t in 0..1.
  static float Evaluate(Ease ease, float t);

  void Update() override;

 private:
  void Begin(int direction, std::function<void()> done);
  void Apply();
  void ApplyAlpha(GameObject& obj, float a);

  bool playing_ = false;
  int direction_ = 1;
  float factor_ = 0.f;
  int startFrame_ = -1;
  std::function<void()> done_;
};

#pragma once
// A vertical scroll area: its own rect is the viewport, `content` (a child rect) moves inside
// it. Drag moves the content; let go, it glides on and slows down (inertia); past its limits
// it is pulled back inside (elasticity). Runs on real time, so it scrolls while the game clock
// is frozen. The content is clipped to the viewport.
#include <functional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/ui/UiEvents.h"

class RectTransform;
class Scrollbar;

class ScrollRect final : public Component, public UiPointerHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  /// The moving child. Default none.
  RectTransform* content = nullptr;
  /// Scrolls vertically. Default on. (Horizontal scrolling is not needed by the game.)
  bool vertical = true;
  /// Default Elastic.
  MovementType movementType = MovementType::Elastic;
  /// Seconds the pull back inside the limits takes, about. Default 0.1.
  float elasticity = 0.1f;
  /// Share of the speed kept after one second of gliding. Default 0.135.
  float decelerationRate = 0.135f;
  /// Glides on after a drag. Default on.
  bool inertia = true;
  /// Content speed, reference units per second.
  Vector2 velocity;
  /// Clips the content to the viewport. Default on.
  bool clip = true;
  /// A bar kept in step both ways. Default none.
  Ref<Scrollbar> verticalScrollbar;
  /// Told the normalized position whenever the content moved.
  std::vector<std::function<void(Vector2)>> onValueChanged;

  /// 0 with the content's bottom at the viewport's bottom, 1 with its top at the top.
  float verticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float v);
  /// How far the content is outside its limits (reference units, + when too high).
  float OutOfBounds() const;
  bool dragging() const { return dragging_; }

  bool HandlesDrag() const override { return vertical; }
  void OnUiBeginDrag(const PointerEventData& e) override;
  void OnUiDrag(const PointerEventData& e) override;
  void OnUiEndDrag(const PointerEventData& e) override;

  void Start() override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  struct Span {
    float lo = 0.f, hi = 0.f;
  };
  /// The viewport and the content (at its current place) along y, in the viewport's space.
  Span View() const;
  Span ContentSpan() const;
  /// How far the content must move (y) to be inside its limits; 0 when inside.
  float Offset() const;
  float ContentY() const;
  void SetContentY(float y);
  /// Pointer y in the viewport's space.
  float PointerY(Vector2 px) const;
  void SyncBar();
  void Notify();

  bool dragging_ = false;
  float dragStartContentY_ = 0.f;
  float dragStartPointerY_ = 0.f;
  float prevContentY_ = 0.f;
  float lastNotifiedY_ = 0.f;
  bool notifiedOnce_ = false;
  bool barHooked_ = false;
};

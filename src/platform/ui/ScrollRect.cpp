/*
 * Scrolls a content rect vertically by changing its anchoredPosition.y. The drag handlers put the
 * content under the pointer; LateUpdate measures the speed during a drag, moves the content on by
 * itself after release, then updates the scrollbar and listeners. View and ContentSpan are both in
 * this rect's local space, and Offset compares them to get the shift that would bring the content
 * back within its limits. They read transforms, so layout has to be current before they are
 * called.
 */
#include "platform/ui/ScrollRect.h"

#include <cmath>
#include <limits>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"

namespace {
// The pull of a spring that settles in about `smoothTime` without overshooting.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.f / smoothTime;
  const float x = omega * dt;
  // Approximates exp(-x), for x = 1 giving 1 / 2.715, about 0.368. It stays between 0 and 1 for a
  // long frame, so the spring can't blow up.
  const float k = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * k;
  float out = target + (change + temp) * k;
  // True when the step reached or passed the target from either side; stopping there prevents
  // swinging back and forth.
  if ((target - current > 0.f) == (out > target)) {
    out = target;
    velocity = 0.f;
  }
  return out;
}

// Dragging past the limits moves less and less: the further out, the stiffer.
float RubberDelta(float over, float viewSize) {
  if (viewSize <= 0.f) return 0.f;
  // With a view of 400, a pull of 100 past the limit shows as about 48. The result nears the view
  // size but never reaches it.
  return (1.f - 1.f / (std::fabs(over) * 0.55f / viewSize + 1.f)) * viewSize * (over < 0.f ? -1.f : 1.f);
}

constexpr float kStopSpeed = 1.f;  // reference units per second
constexpr float kSnap = 0.01f;     // reference units
}  // namespace

ScrollRect::Span ScrollRect::View() const {
  auto* rt = GetComponent<RectTransform>();
  if (!rt) return {};
  const Vector2 mn = rt->rectMin(), s = rt->rectSize();
  return {mn.y, mn.y + s.y};
}

ScrollRect::Span ScrollRect::ContentSpan() const {
  if (!content) return {};
  const Vector2 mn = content->rectMin(), s = content->rectSize();
  // Through the world, so the content may sit below a plain viewport child.
  const Transform& self = *transform;
  const float lo = self.InverseTransformPoint(content->transform->TransformPoint(Vector3(mn.x, mn.y, 0.f))).y;
  const float hi = self.InverseTransformPoint(content->transform->TransformPoint(Vector3(mn.x, mn.y + s.y, 0.f))).y;
  return {std::min(lo, hi), std::max(lo, hi)};
}

float ScrollRect::Offset() const {
  const Span v = View(), c = ContentSpan();
  // Positive moves the content up: with a view from 0 to 400 and a long content ending at 350, the
  // offset is 50.
  if (c.hi - c.lo <= v.hi - v.lo) return v.hi - c.hi;  // shorter than the view: kept at the top
  if (c.hi < v.hi) return v.hi - c.hi;
  if (c.lo > v.lo) return v.lo - c.lo;
  return 0.f;
}

float ScrollRect::OutOfBounds() const { return -Offset(); }

float ScrollRect::ContentY() const { return content ? content->anchoredPosition.y : 0.f; }

void ScrollRect::SetContentY(float y) {
  if (!content) return;
  content->anchoredPosition.y = y;
  // Laid out at once, so an Offset asked right after this sees the new place.
  content->UpdateLayout();
}

// Measured in the scroll rect's own space, which doesn't move with the content, so drag distances
// stay true.
float ScrollRect::PointerY(Vector2 px) const {
  auto* rt = GetComponent<RectTransform>();
  return rt ? rt->ScreenToLocal(px).y : 0.f;
}

float ScrollRect::verticalNormalizedPosition() const {
  const Span v = View(), c = ContentSpan();
  const float room = (c.hi - c.lo) - (v.hi - v.lo);
  if (room <= 0.f) return 1.f;
  // 1 is the top and 0 the bottom. Content of 1000 in a view of 400 leaves room for 600; reaching
  // 150 below the view gives 0.25.
  return (v.lo - c.lo) / room;
}

void ScrollRect::SetVerticalNormalizedPosition(float n) {
  if (!content) return;
  // Both rects are laid out before measuring, or the spans could come from stale transforms.
  if (auto* rt = GetComponent<RectTransform>()) rt->UpdateLayout();
  content->UpdateLayout();
  const Span v = View(), c = ContentSpan();
  const float room = (c.hi - c.lo) - (v.hi - v.lo);
  if (room <= 0.f) return;
  const float lo = v.lo - Mathf::Clamp01(n) * room;
  SetContentY(ContentY() + (lo - c.lo));
  velocity = {};
  // Keeps the jump from being measured as drag speed in LateUpdate.
  prevContentY_ = ContentY();
  SyncBar();
  Notify();
}

void ScrollRect::OnUiBeginDrag(const PointerEventData& e) {
  if (!content || !vertical) return;
  dragging_ = true;
  velocity = {};
  // From the press, so the content stays under the finger (the threshold is not lost).
  dragStartPointerY_ = PointerY(e.pressPosition);
  dragStartContentY_ = ContentY();
  prevContentY_ = ContentY();
  OnUiDrag(e);
}

void ScrollRect::OnUiDrag(const PointerEventData& e) {
  if (!dragging_ || !content) return;
  // Counted from the start of the drag, not from the last event, so limit corrections don't pile
  // up and moving back retraces the same path.
  const float y = dragStartContentY_ + (PointerY(e.position) - dragStartPointerY_);
  SetContentY(y);
  const float off = Offset();
  if (off != 0.f) {
    if (movementType == MovementType::Clamped) {
      SetContentY(y + off);
    } else if (movementType == MovementType::Elastic) {
      const Span v = View();
      // y + off is the limit itself; the softened pull is then taken back off it, on the side the
      // finger went.
      SetContentY(y + off - RubberDelta(off, v.hi - v.lo));
    }
  }
}

void ScrollRect::OnUiEndDrag(const PointerEventData&) { dragging_ = false; }

void ScrollRect::Start() {
  prevContentY_ = ContentY();
  if (Scrollbar* bar = verticalScrollbar.get(); bar && !barHooked_) {
    barHooked_ = true;
    // The listener is stored in the bar and may outlive this object, so it holds a Ref and checks
    // it instead of capturing this. Bar changes are ignored during a drag.
    Ref<ScrollRect> self(this);
    bar->onValueChanged.push_back([self](float v) {
      if (ScrollRect* s = self.get(); s && !s->dragging_) s->SetVerticalNormalizedPosition(v);
    });
  }
}

void ScrollRect::LateUpdate() {
  if (!content) return;
  if (auto* rt = GetComponent<RectTransform>()) rt->UpdateLayout();
  content->UpdateLayout();
  const float dt = Time::unscaledDeltaTime;
  // A zero step would divide by zero in the speed measurement below.
  if (dt > 0.f) {
    const float off = Offset();
    if (!dragging_ && (off != 0.f || velocity.y != 0.f)) {
      float y = ContentY();
      // The spring comes before inertia and takes over the current velocity, so a fling past the
      // edge carries on a little before it is pulled back.
      if (movementType == MovementType::Elastic && off != 0.f) {
        const float target = y + off;
        y = SmoothDamp(y, target, velocity.y, elasticity, dt);
        // The spring only nears its target: close enough, it is there.
        if (std::fabs(target - y) < kSnap) {
          y = target;
          velocity.y = 0.f;
        }
      } else if (inertia) {
        // The power of dt makes the slowdown independent of frame rate: at a rate of 0.135, a
        // speed of 1000 drops to 135 after one second, however many frames that took.
        velocity.y *= std::pow(decelerationRate, dt);
        if (std::fabs(velocity.y) < kStopSpeed) velocity.y = 0.f;
        y += velocity.y * dt;
      } else {
        velocity.y = 0.f;
      }
      SetContentY(y);
      if (movementType == MovementType::Clamped) {
        if (const float o = Offset(); o != 0.f) {
          SetContentY(y + o);
          velocity.y = 0.f;
        }
      }
    }
    if (dragging_ && inertia) {
      // The release speed, smoothed over the last frames of the drag.
      const float now = (ContentY() - prevContentY_) / dt;
      // At 60 frames a second each frame moves the speed a sixth of the way to the latest one;
      // from 0.1 seconds up it is taken over whole.
      velocity.y = velocity.y + (now - velocity.y) * std::min(1.f, dt * 10.f);
    }
  }
  prevContentY_ = ContentY();
  SyncBar();
  Notify();
}

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity = {};
}

void ScrollRect::SyncBar() {
  Scrollbar* bar = verticalScrollbar.get();
  if (!bar) return;
  const Span v = View(), c = ContentSpan();
  const float ch = c.hi - c.lo, vh = v.hi - v.lo;
  float size = ch > 0.f ? vh / ch : 1.f;
  // Squeezed while pulled past the limits, as the content is.
  const float off = std::fabs(Offset());
  // A view of 400 over content of 1000 gives 0.4; pulled 100 past the limit it gives 0.3.
  if (ch > 0.f) size = (vh - off) / ch;
  bar->size = Mathf::Clamp01(size);
  // Set without notifying, since the listener added in Start would write the value back into the
  // content and clear the velocity.
  bar->SetValueWithoutNotify(verticalNormalizedPosition());
}

void ScrollRect::Notify() {
  const float y = ContentY();
  if (notifiedOnce_ && y == lastNotifiedY_) return;
  const bool first = !notifiedOnce_;
  notifiedOnce_ = true;
  // Stored before the listeners run, so one that sets the same position again ends at the check
  // above instead of recursing.
  lastNotifiedY_ = y;
  if (first) return;  // the starting place is not a change
  // Iterates over a copy, so a listener may add or remove listeners during the call.
  auto listeners = onValueChanged;
  const Vector2 n{0.f, verticalNormalizedPosition()};
  for (auto& f : listeners)
    if (f) f(n);
}

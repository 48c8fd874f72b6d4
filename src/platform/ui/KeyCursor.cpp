/*
 * Finds what a tap could press right now, keeps one such object as the target, and turns
 * navigation keys into steps between targets or into queued pointer taps. Install hooks Frame into
 * the pointer system and Draw into the renderer. Frame gathers candidates from the whole object
 * tree, while Draw goes through Box and Target, which check the target again and replace it if it
 * can no longer be pressed. All of them share the namespace-level state, where g_last holds the
 * last known centre for choosing a replacement.
 */
#include "platform/ui/KeyCursor.h"

#include <cmath>
#include <limits>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/HitArea.h"
#include "platform/render/PointerSystem.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiEvents.h"

namespace KeyCursor {
namespace {
using UiGeometry::Rect;

struct Candidate {
  GameObject* obj;
  Rect box;
  Vector2 centre() const { return {(box.x0 + box.x1) * 0.5f, (box.y0 + box.y1) * 0.5f}; }
};

Ref<GameObject> g_target;
Vector2 g_last;  // where the cursor was, to land near it when its target goes away
bool g_visible = false;
// Set by Select and cleared at the next mouse press Frame sees; without it the cursor's own tap
// would hide the cursor.
bool g_ownPress = false;  // the next pointer press is the cursor's own tap
bool g_installed = false;

bool OnScreen(Vector2 p) { return p.x >= 0.f && p.y >= 0.f && p.x <= Screen::width && p.y <= Screen::height; }

bool IsAncestorOrSelf(const GameObject* a, const GameObject* b) {
  for (; b; b = b->parent_)
    if (a == b) return true;
  return false;
}

// The screen box of a UI element that takes clicks now, and is the one a tap would reach.
bool UiBox(GameObject* obj, Rect& out) {
  auto* rt = obj->GetComponent<RectTransform>();
  if (!rt || !rt->canvas()) return false;
  bool clickable = false;
  if (auto* b = obj->GetComponent<Button>()) clickable = b->enabled() && b->interactable;
  if (auto* t = obj->GetComponent<Toggle>()) clickable = clickable || (t->enabled() && t->interactable);
  if (!clickable) return false;
  out = UiGeometry::Bounds(UiGeometry::BoxOf(*rt, *rt->canvas()));
  Vector2 c{(out.x0 + out.x1) * 0.5f, (out.y0 + out.y1) * 0.5f};
  if (!OnScreen(c)) return false;
  GameObject* top = UI::RaycastTop(c);
  // The raycast may hit a child, such as a label on the button, so a hit on this element or
  // anything below it counts. A hit elsewhere means something covers the centre.
  return top && IsAncestorOrSelf(obj, top);
}

// The screen box of a world hit area that a tap at its centre would press.
bool WorldBox(GameObject* obj, Rect& out) {
  auto* hit = obj->GetComponent<HitArea>();
  if (!hit || !hit->enabled() || !Camera::main) return false;
  Vector3 s = obj->transform.lossyScale();
  // Absolute scale, so a mirrored object (negative scale) still gets a positive half size.
  Vector2 half = hit->shape == HitArea::Shape::Circle
                     ? Vector2{hit->radius * std::fabs(s.x), hit->radius * std::fabs(s.y)}
                     : Vector2{hit->size.x * 0.5f * std::fabs(s.x), hit->size.y * 0.5f * std::fabs(s.y)};
  Vector3 c = obj->transform.TransformPoint(Vector3(hit->offset.x, hit->offset.y, 0.f));
  Vector3 a = Camera::main->WorldToScreenPoint(Vector3(c.x - half.x, c.y - half.y, c.z));
  Vector3 b = Camera::main->WorldToScreenPoint(Vector3(c.x + half.x, c.y + half.y, c.z));
  // Sorted per axis, since the projected corners need not keep their order.
  out = {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmax(a.x, b.x), std::fmax(a.y, b.y)};
  Vector2 sc{(out.x0 + out.x1) * 0.5f, (out.y0 + out.y1) * 0.5f};
  if (!OnScreen(sc) || UI::PointerOverUI(sc)) return false;
  // Another hit area answering at this centre means a tap would press that one, so this object is
  // no candidate.
  return Physics2D::OverlapPoint(Vector2{c.x, c.y}) == hit;
}

bool BoxOf(GameObject* obj, Rect& out) {
  // Accepts nullptr, so callers can pass a target that is already gone. The UI box is tried first,
  // the world hit area only if that fails.
  if (!obj || !obj->activeInHierarchy() || obj->destroyPending()) return false;
  return UiBox(obj, out) || WorldBox(obj, out);
}

void Collect(GameObject* obj, std::vector<Candidate>& out) {
  // Returning here skips the whole subtree too, not just this object.
  if (!obj->activeInHierarchy() || obj->destroyPending()) return;
  Rect box;
  if (BoxOf(obj, box)) out.push_back({obj, box});
  for (auto& ch : obj->children_) Collect(ch.get(), out);
}

std::vector<Candidate> Candidates() {
  std::vector<Candidate> out;
  for (GameObject* r : GameObject::Roots()) Collect(r, out);
  return out;
}

// Compares squared distances, which keep the same order without a root. An empty list gives
// nullptr, and on a tie the earlier candidate stays.
GameObject* Nearest(const std::vector<Candidate>& list, Vector2 p) {
  GameObject* best = nullptr;
  float bestD = std::numeric_limits<float>::max();
  for (const auto& c : list) {
    Vector2 d = c.centre() - p;
    float dd = d.x * d.x + d.y * d.y;
    if (dd < bestD) bestD = dd, best = c.obj;
  }
  return best;
}

// The nearest candidate whose centre lies ahead in the direction, sideways offsets counting
// double, so a grid moves one cell straight and a menu to the next button.
GameObject* Step(const std::vector<Candidate>& list, Vector2 from, Vector2 dir, GameObject* self) {
  GameObject* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (const auto& c : list) {
    if (c.obj == self) continue;
    Vector2 d = c.centre() - from;
    float ahead = d.x * dir.x + d.y * dir.y;
    float side = std::fabs(d.x * dir.y - d.y * dir.x);
    // The direction has length 1, so these are units along and across it. Centres level with or
    // behind the start are skipped, as are those more than three times as far sideways as ahead.
    if (ahead <= 1.f || side > ahead * 3.f) continue;
    // Moving right, a centre at (100, 0) scores 100 and one at (60, 30) scores 60 + 2 * 30 = 120,
    // so the straight one wins although it is farther away.
    float score = ahead + 2.f * side;
    if (score < bestScore) bestScore = score, best = c.obj;
  }
  return best;
}

bool TypingText() {
  for (GameObject* r : GameObject::Roots()) {
    for (InputField* f : r->GetComponentsInChildren<InputField>())
      if (f->enabled() && f->isFocused) return true;
  }
  return false;
}

// Falls back to the last known centre when the object has no box now.
Vector2 CentreOf(GameObject* obj) {
  Rect b;
  return BoxOf(obj, b) ? Vector2{(b.x0 + b.x1) * 0.5f, (b.y0 + b.y1) * 0.5f} : g_last;
}

void Draw() {
  if (!g_visible) return;
  Rect b = Box();
  // Box returns an empty rect when there is no target, and then nothing is drawn.
  if (b.x1 <= b.x0) return;
  const float t = std::fmax(2.f, 3.f * Screen::pixelRatio);
  const float pad = t;
  auto bar = [&](float x, float yUp, float w, float h) {
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::Fill;
    cmd.object = "KeyCursor";
    cmd.x = x;
    // Boxes have y up from the bottom, draw commands y down from the top: on a screen 800 high, a
    // bar at 100 with height 4 gets y = 800 - 100 - 4 = 696.
    cmd.y = static_cast<float>(Screen::height) - yUp - h;
    cmd.w = w;
    cmd.h = h;
    cmd.color = Color{1.f, 0.85f, 0.2f, 1.f};
    cmd.layer = "Top";
    Renderer::Submit(cmd, std::numeric_limits<int>::max());
  };
  // The padding equals the bar thickness, so the frame lies just outside the box and covers none
  // of it.
  float x0 = b.x0 - pad, y0 = b.y0 - pad, x1 = b.x1 + pad, y1 = b.y1 + pad;
  bar(x0, y0, x1 - x0, t);
  bar(x0, y1 - t, x1 - x0, t);
  bar(x0, y0, t, y1 - y0);
  bar(x1 - t, y0, t, y1 - y0);
}
}  // namespace

void Install() {
  g_installed = true;
  PointerSystem::navFrame = [] { Frame(); };
  Renderer::AddCollector("KeyCursor", [] { Draw(); });
}

void Uninstall() {
  g_installed = false;
  PointerSystem::navFrame = nullptr;
  Renderer::RemoveCollector("KeyCursor");
  Reset();
}

void Reset() {
  g_target.reset();
  g_visible = false;
  g_ownPress = false;
}

void Frame() {
  if (Input::GetMouseButtonDown()) {
    if (!g_ownPress) g_visible = false;  // the mouse took over
    g_ownPress = false;
  }
  const auto& keys = Input::NavPresses();
  if (keys.empty()) return;
  // Gathered once for all keys of this frame, so several presses walk the same list one after
  // another.
  std::vector<Candidate> list = Candidates();
  GameObject* cur = g_target.get();
  Rect box;
  // A target that can't be pressed now counts as none, and the next key picks a new one.
  if (!BoxOf(cur, box)) cur = nullptr;
  for (NavKey k : keys) {
    if (!cur) {
      // The first key shows the cursor where it was, or in the middle of the screen.
      cur = Nearest(list, g_visible ? g_last : Vector2{Screen::width * 0.5f, Screen::height * 0.5f});
      g_visible = true;
      // An arrow only brings the cursor up, without a step. Select goes on and taps the object
      // just found.
      if (k != NavKey::Select || !cur) continue;
    }
    g_visible = true;
    Vector2 from = CentreOf(cur);
    if (k == NavKey::Select) {
      if (TypingText()) continue;  // Return and Space belong to the focused text field
      Input::QueuePointerMove(from);
      Input::QueuePointerDown(from);
      Input::QueuePointerUp(from);
      g_ownPress = true;
      continue;
    }
    Vector2 dir = k == NavKey::Up ? Vector2{0.f, 1.f} : k == NavKey::Down ? Vector2{0.f, -1.f}
                : k == NavKey::Left ? Vector2{-1.f, 0.f} : Vector2{1.f, 0.f};
    // With nothing in that direction the cursor stays where it is.
    if (GameObject* next = Step(list, from, dir, cur)) cur = next;
  }
  g_target = cur;
  if (cur) g_last = CentreOf(cur);
}

GameObject* Target() {
  GameObject* t = g_target.get();
  Rect b;
  if (BoxOf(t, b)) return t;
  // A jewel that broke or a panel that closed: the cursor lands on what is nearest.
  if (!g_visible) return nullptr;
  // The search starts from g_last because the old target no longer has a box to measure from.
  GameObject* near = Nearest(Candidates(), g_last);
  g_target = near;
  return near;
}

bool Visible() { return g_visible; }

Rect Box() {
  Rect b;
  GameObject* t = Target();
  if (t && BoxOf(t, b)) {
    // Refreshed on each successful call, so g_last follows a moving target while the frame is
    // drawn.
    g_last = {(b.x0 + b.x1) * 0.5f, (b.y0 + b.y1) * 0.5f};
    return b;
  }
  return {};
}

}  // namespace KeyCursor

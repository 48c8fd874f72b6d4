#include "platform/ui/UiEvents.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/render/PointerSystem.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputBlocker.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDraw.h"

namespace UI {

namespace {
// The gesture in progress: who took the press, who takes a drag.
struct Gesture {
  bool active = false;
  Ref<Component> press;
  Ref<Component> drag;
  bool dragging = false;
  PointerEventData data;
};
Gesture g_gesture;
// What this frame's press found, so the world's pointer dispatch right after agrees with it
// even when the pressed look moved the element.
struct DownAnswer {
  int frame = -1;
  Vector2 px;
  bool took = false;
};
DownAnswer g_down;

// A raycast's walk of one root canvas, laid out just before: the drawing walk's order and
// clips, each element's components looked at once, and rect sizes handed down as the layout
// hands them (below a live canvas no element is a canvas root of its own).
class RaycastWalk {
 public:
  RaycastWalk(const Canvas& canvas, Vector2 px, std::vector<GameObject*>& hits)
      : canvas_(canvas), px_(px), world_(canvas.ScreenToCanvasWorld(px)), hits_(hits) {}
  void Run() { Visit(*canvas_.gameObject, false, {}, {}, true); }

 private:
  void Visit(GameObject& obj, bool clipped, const UiGeometry::Rect& clip, Vector2 parentSize, bool root) {
    if (!obj.activeInHierarchy() || obj.destroyPending()) return;
    // The first rect and scroll view, as GetComponent finds them; whether an enabled part takes
    // presses. The kinds are final: their exact types answer without dynamic casts.
    RectTransform* rt = nullptr;
    ScrollRect* sr = nullptr;
    bool blocker = false, target = false;
    for (auto& c : obj.components()) {
      if (c->destroyPending_) continue;
      const std::type_info* type = c->type_;
      if (type == &typeid(RectTransform)) {
        if (!rt) rt = static_cast<RectTransform*>(c.get());
      } else if (type == &typeid(ScrollRect)) {
        if (!sr) sr = static_cast<ScrollRect*>(c.get());
      } else if (!c->enabled()) {
        continue;
      } else if (type == &typeid(InputBlocker)) {
        blocker = blocker || static_cast<InputBlocker*>(c.get())->blocking;
      } else if (type == &typeid(Image)) {
        target = target || static_cast<Image*>(c.get())->raycastTarget;
      } else if (type == &typeid(Text)) {
        target = target || static_cast<Text*>(c.get())->raycastTarget;
      }
    }
    Vector2 size;  // handed to the children: none when this element has no rect
    if (rt) size = root ? canvas_.size() : rt->SizeIn(parentSize);
    // A blocker without a rect takes the whole screen; anything else takes what its rect does.
    const bool takes = rt ? (blocker || target) && (!clipped || clip.Contains(px_)) && rt->ContainsLaidOut(world_, size)
                          : blocker;
    if (takes) hits_.push_back(&obj);
    bool childClipped = clipped;
    UiGeometry::Rect childClip = clip;
    if (sr && sr->clip && sr->enabled() && rt) {
      const UiGeometry::Rect view = UiGeometry::Bounds(UiGeometry::BoxOf(*rt, canvas_));
      childClip = clipped ? clip.Intersect(view) : view;
      childClipped = true;
    }
    for (size_t i = 0; i < obj.children_.size(); ++i) Visit(*obj.children_[i], childClipped, childClip, size, false);
  }

  const Canvas& canvas_;
  const Vector2 px_;
  const Vector3 world_;
  std::vector<GameObject*>& hits_;
};

UiPointerHandler* Handler(const Ref<Component>& ref) {
  Component* c = ref.get();
  if (!c || !c->isActiveAndEnabled()) return nullptr;
  return dynamic_cast<UiPointerHandler*>(c);
}

// The nearest component at or above `obj` (inside its canvas) that takes presses or drags.
Component* FindHandler(GameObject* obj, bool drag) {
  for (GameObject* o = obj; o; o = o->parent_) {
    for (auto& c : o->components()) {
      if (!c->isActiveAndEnabled() || c->destroyPending_) continue;
      auto* h = dynamic_cast<UiPointerHandler*>(c.get());
      if (h && (drag ? h->HandlesDrag() : h->HandlesPress())) return c.get();
    }
    if (o->GetComponent<Canvas>() && Canvas::Of(o) == o->GetComponent<Canvas>()) break;
  }
  return nullptr;
}
}  // namespace

std::vector<GameObject*> RaycastAll(Vector2 px) {
  std::vector<GameObject*> hits;
  for (Canvas* canvas : Canvas::RootsInDrawOrder()) {
    canvas->LayoutTree();
    RaycastWalk(*canvas, px, hits).Run();
  }
  return {hits.rbegin(), hits.rend()};
}

GameObject* RaycastTop(Vector2 px) {
  auto hits = RaycastAll(px);
  return hits.empty() ? nullptr : hits.front();
}

bool PointerOverUI(Vector2 px) { return RaycastTop(px) != nullptr; }

float DragThreshold() { return 10.f * Screen::pixelRatio; }

void ProcessPointer() {
  const Vector2 px = Input::mousePosition.xy();
  Gesture& g = g_gesture;
  if (Input::GetMouseButtonDown()) {
    g = Gesture{};
    GameObject* hit = RaycastTop(px);
    g_down = {Time::frameCount, px, hit != nullptr};
    if (hit) {
      g.active = true;
      g.data.pressPosition = g.data.position = px;
      g.press = FindHandler(hit, false);
      g.drag = FindHandler(hit, true);
      if (auto* h = Handler(g.press)) h->OnUiPress(g.data);
    }
  }
  if (!g.active) return;
  const bool up = Input::GetMouseButtonUp();
  if (Input::GetMouseButton() || up) {
    g.data.delta = px - g.data.position;
    g.data.position = px;
    if (!g.dragging && g.drag && (px - g.data.pressPosition).Length() >= DragThreshold()) {
      g.dragging = g.data.dragging = true;
      // A drag takes the gesture from a press handler below it (a button in a list).
      if (g.press.get() != g.drag.get()) {
        if (auto* h = Handler(g.press)) h->OnUiRelease(g.data, false);
        g.press.reset();
      }
      if (auto* h = Handler(g.drag)) h->OnUiBeginDrag(g.data);
    } else if (g.dragging) {
      if (auto* h = Handler(g.drag)) h->OnUiDrag(g.data);
    }
  }
  if (up) {
    if (g.dragging)
      if (auto* h = Handler(g.drag)) h->OnUiEndDrag(g.data);
    if (auto* h = Handler(g.press)) {
      auto* rt = g.press->GetComponent<RectTransform>();
      h->OnUiRelease(g.data, rt && rt->ContainsScreenPoint(px));
    }
    g = Gesture{};
  }
}

void Install() {
  PointerSystem::uiTakesPointer = [](Vector2 px) {
    if (g_down.frame == Time::frameCount && g_down.px == px) return g_down.took;
    return PointerOverUI(px);
  };
  PointerSystem::uiFrame = [] { ProcessPointer(); };
  Renderer::AddCollector("ui", [] { UiDraw::Collect(); });
}

void Reset() {
  g_gesture = Gesture{};
  g_down = DownAnswer{};
}

}  // namespace UI

/*
 * Carries a mouse press to the topmost hit area's object and the later release to that same
 * object, wherever the pointer is by then. Dispatch runs the navigation and UI callbacks first,
 * then the press, then the release, so a click within one frame gets both.
 */
#include "platform/render/PointerSystem.h"

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/HitArea.h"

namespace PointerSystem {

std::function<bool(Vector2 px)> uiTakesPointer;
std::function<void()> uiFrame;
std::function<void()> navFrame;

namespace {
Ref<GameObject> g_pressed;

// Handlers may add or remove components, so call through handles taken beforehand.
template <class F>
void ForEachLiveComponent(GameObject* obj, F&& call) {
  std::vector<Ref<Component>> list;
  for (auto& c : obj->components()) list.emplace_back(c.get());
  for (auto& r : list) {
    Component* c = r.get();
    // Checked just before each call, since an earlier handler may have destroyed, disabled or
    // deactivated this one.
    if (c && c->enabled() && !c->destroyPending_ && c->gameObject->activeInHierarchy()) call(c);
  }
}
}  // namespace

void Dispatch() {
  if (navFrame) navFrame();
  if (uiFrame) uiFrame();
  Vector2 px = Input::mousePosition.xy();
  if (Input::GetMouseButtonDown()) {
    // Cleared first, so a press that the UI takes or that hits nothing leaves no old object to get
    // the release.
    g_pressed.reset();
    bool uiTook = uiTakesPointer && uiTakesPointer(px);
    if (!uiTook && Camera::main) {
      Vector2 world = Camera::main->ScreenToWorldPoint(Vector3(px.x, px.y, 0.f)).xy();
      if (HitArea* hit = Physics2D::OverlapPoint(world)) {
        g_pressed = hit->gameObject;
        ForEachLiveComponent(hit->gameObject, [](Component* c) { c->OnPointerDown(); });
      }
    }
  }
  if (Input::GetMouseButtonUp()) {
    GameObject* obj = g_pressed.get();
    // Cleared before the handlers run, so Pressed() is already null inside OnPointerUp.
    g_pressed.reset();
    if (obj && obj->activeInHierarchy())
      ForEachLiveComponent(obj, [](Component* c) { c->OnPointerUp(); });
  }
}

GameObject* Pressed() { return g_pressed.get(); }

void Reset() { g_pressed.reset(); }

}  // namespace PointerSystem

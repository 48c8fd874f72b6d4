/*
 * Turns queued pointer, key and focus events into answers that hold for one frame. The Queue
 * methods append to one ordered list, while typed text gathers in its own string. BeginFrame
 * replays the list into the flags the getters read, so it has to run before the frame's game code
 * asks.
 */
#include "platform/input/Input.h"

#include <vector>

namespace {
enum class Kind { Down, Up, Move, Back, Pause, Nav, FocusLost };
struct Event { Kind kind; Vector2 px; NavKey nav = NavKey::Select; };
std::vector<Event> g_queue;
// g_held outlives a frame: a press sets it and a release clears it. The other flags start each
// BeginFrame as false.
bool g_down = false, g_up = false, g_held = false, g_back = false, g_pause = false, g_focusLost = false;
std::vector<NavKey> g_nav;
std::string g_text;
}  // namespace

bool Input::GetMouseButtonDown(int button) { return button == 0 && g_down; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && g_up; }
bool Input::GetMouseButton(int button) { return button == 0 && g_held; }
bool Input::GetKeyDown(KeyCode key) { return key == KeyCode::Escape ? g_back : g_pause; }
void Input::UseKeyDown(KeyCode key) { (key == KeyCode::Escape ? g_back : g_pause) = false; }
const std::vector<NavKey>& Input::NavPresses() { return g_nav; }
bool Input::FocusLost() { return g_focusLost; }

void Input::QueuePointerDown(Vector2 px) { g_queue.push_back({Kind::Down, px}); }
void Input::QueuePointerUp(Vector2 px) { g_queue.push_back({Kind::Up, px}); }
void Input::QueuePointerMove(Vector2 px) { g_queue.push_back({Kind::Move, px}); }
void Input::QueueBack() { g_queue.push_back({Kind::Back, {}}); }
void Input::QueueText(const std::string& text) { g_text += text; }
void Input::QueueKey(KeyCode key) { g_queue.push_back({key == KeyCode::Escape ? Kind::Back : Kind::Pause, {}}); }
void Input::QueueNav(NavKey key) { g_queue.push_back({Kind::Nav, {}, key}); }
void Input::QueueFocusLost() { g_queue.push_back({Kind::FocusLost, {}}); }

void Input::BeginFrame() {
  g_down = g_up = g_back = g_pause = g_focusLost = false;
  g_nav.clear();
  // Text does not wait behind held-back pointer events. A moved-from string has unspecified
  // contents, hence the clear below.
  inputString = std::move(g_text);
  g_text.clear();
  // One edge a frame: a release that follows a press waits for the next frame, so the press
  // is seen at its own position and no edge is lost.
  size_t used = 0;
  // With Down, Move, Up, Down queued, the first frame applies Down and Move and stops at Up; the
  // next applies Up and stops at the second Down. Keys behind the stop wait too, which keeps the
  // order.
  for (; used < g_queue.size(); ++used) {
    const Event& e = g_queue[used];
    if (e.kind == Kind::Down) {
      if (g_down || g_up) break;
      g_down = g_held = true;
      mousePosition = Vector3(e.px.x, e.px.y, 0.f);
    } else if (e.kind == Kind::Up) {
      if (g_up || g_down) break;
      g_up = true;
      g_held = false;
      mousePosition = Vector3(e.px.x, e.px.y, 0.f);
    } else if (e.kind == Kind::Move) {
      mousePosition = Vector3(e.px.x, e.px.y, 0.f);
    } else if (e.kind == Kind::Back) {
      g_back = true;
    } else if (e.kind == Kind::Pause) {
      g_pause = true;
    } else if (e.kind == Kind::Nav) {
      g_nav.push_back(e.nav);
    } else {
      g_focusLost = true;
    }
  }
  // The event that stopped the loop stays and comes first next frame.
  g_queue.erase(g_queue.begin(), g_queue.begin() + static_cast<long>(used));
}

void Input::Reset() {
  g_queue.clear();
  g_down = g_up = g_held = g_back = g_pause = g_focusLost = false;
  g_nav.clear();
  mousePosition = {};
  g_text.clear();
  inputString.clear();
}

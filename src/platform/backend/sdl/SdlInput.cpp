/*
 * Turns SDL events into calls on the engine's input queue. Handle is the way in: it deals with
 * mouse, touch and text itself and passes keys, pad buttons and sticks to the private methods.
 * Mouse and touch share held_ and last_, which is what ReleaseHeld needs to end a press without an
 * event. SetMetrics has to follow the window's size, because both position conversions use it.
 */
#include "platform/backend/sdl/SdlInput.h"

#include "platform/input/Input.h"

// Sizes of zero or less are replaced, points by 1 and pixels by the point size, so FromPoints
// never divides by zero.
void SdlInput::SetMetrics(int pointsW, int pointsH, int pixelsW, int pixelsH) {
  pointsW_ = pointsW > 0 ? pointsW : 1;
  pointsH_ = pointsH > 0 ? pointsH : 1;
  pixelsW_ = pixelsW > 0 ? pixelsW : pointsW_;
  pixelsH_ = pixelsH > 0 ? pixelsH : pointsH_;
}

// For a window of 540 x 960 points on 1080 x 1920 pixels both scales are 2, so the point (100,
// 200) becomes (200, 1920 - 400 = 1520).
Vector2 SdlInput::FromPoints(float x, float y) const {
  float sx = static_cast<float>(pixelsW_) / static_cast<float>(pointsW_);
  float sy = static_cast<float>(pixelsH_) / static_cast<float>(pointsH_);
  return {x * sx, static_cast<float>(pixelsH_) - y * sy};
}

// Fractions need only the pixel size: on 1080 x 1920 pixels (0.5, 0.25) becomes (540, 1920 - 480 =
// 1440).
Vector2 SdlInput::FromTouch(float fx, float fy) const {
  return {fx * static_cast<float>(pixelsW_), static_cast<float>(pixelsH_) - fy * static_cast<float>(pixelsH_)};
}

// Ends the press at the last known position. With fingerDown_ cleared too, the finger's later
// motion and up events are ignored, so the release is queued once.
void SdlInput::ReleaseHeld() {
  if (!held_) return;
  held_ = false;
  fingerDown_ = false;
  Input::QueuePointerUp(last_);
}

bool SdlInput::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Touches arrive as finger events too; their mouse copies would press twice.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
      last_ = FromPoints(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        held_ = true;
        Input::QueuePointerDown(last_);
      } else if (held_) {
        // Only a held press is released: a button-up that comes after ReleaseHeld queues nothing.
        held_ = false;
        Input::QueuePointerUp(last_);
      }
      return true;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
      last_ = FromPoints(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      // Moves are queued with or without a held button.
      Input::QueuePointerMove(last_);
      return true;
    case SDL_FINGERDOWN:
      if (fingerDown_ || held_) return false;  // only the first finger is the pointer
      fingerDown_ = held_ = true;
      finger_ = e.tfinger.fingerId;
      last_ = FromTouch(e.tfinger.x, e.tfinger.y);
      Input::QueuePointerDown(last_);
      return true;
    case SDL_FINGERMOTION:
      // Several fingers can be down at once; only the one whose id was kept at the press moves or
      // releases the pointer.
      if (!fingerDown_ || e.tfinger.fingerId != finger_) return false;
      last_ = FromTouch(e.tfinger.x, e.tfinger.y);
      Input::QueuePointerMove(last_);
      return true;
    case SDL_FINGERUP:
      if (!fingerDown_ || e.tfinger.fingerId != finger_) return false;
      fingerDown_ = held_ = false;
      last_ = FromTouch(e.tfinger.x, e.tfinger.y);
      Input::QueuePointerUp(last_);
      return true;
    case SDL_KEYDOWN:
      return Key(e.key);
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
        // The added event carries a device index, but the removed, button and axis events carry
        // the instance id, so the map is keyed by that.
        SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        if (controllers_.count(id)) SDL_GameControllerClose(c);  // already open (added at start-up)
        else controllers_[id] = c;
      }
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto it = controllers_.find(e.cdevice.which); it != controllers_.end()) {
        SDL_GameControllerClose(it->second);
        controllers_.erase(it);
        stick_.erase(e.cdevice.which);
      }
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
      return ControllerButton(e.cbutton);
    case SDL_CONTROLLERAXISMOTION:
      return ControllerAxis(e.caxis);
    case SDL_TEXTINPUT:
      Input::QueueText(e.text.text);
      return true;
    default:
      return false;
  }
}

// Closing needs SDL's controller support, so this object must be destroyed before SDL quits.
SdlInput::~SdlInput() {
  for (auto& [id, c] : controllers_) SDL_GameControllerClose(c);
}

// Works in three steps: arrows, repeats included; then text for the focused field; then back,
// select and pause, on the first press only.
bool SdlInput::Key(const SDL_KeyboardEvent& k) {
  switch (k.keysym.scancode) {
    // Held arrows repeat, as in any list; the other keys act once a press.
    case SDL_SCANCODE_UP: Input::QueueNav(NavKey::Up); return true;
    case SDL_SCANCODE_DOWN: Input::QueueNav(NavKey::Down); return true;
    case SDL_SCANCODE_LEFT: Input::QueueNav(NavKey::Left); return true;
    case SDL_SCANCODE_RIGHT: Input::QueueNav(NavKey::Right); return true;
    default: break;
  }
  // Text entry: a backspace and Return reach the focused field as '\b' and '\n'.
  if (k.keysym.sym == SDLK_BACKSPACE) {
    Input::QueueText("\b");
    return true;
  }
  // There is no return here: a first press of Return queues the newline and then Select below,
  // while a repeat queues the newline alone and gives false.
  if (k.keysym.sym == SDLK_RETURN || k.keysym.sym == SDLK_KP_ENTER) Input::QueueText("\n");
  if (k.repeat) return false;
  switch (k.keysym.scancode) {
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK: Input::QueueBack(); return true;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
    case SDL_SCANCODE_SPACE: Input::QueueNav(NavKey::Select); return true;
    case SDL_SCANCODE_P: Input::QueueKey(KeyCode::Pause); return true;
    default: return false;
  }
}

// SDL sends one event per press, so a held pad button moves the cursor once, unlike a held arrow
// key.
bool SdlInput::ControllerButton(const SDL_ControllerButtonEvent& b) {
  switch (b.button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: Input::QueueNav(NavKey::Up); return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: Input::QueueNav(NavKey::Down); return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: Input::QueueNav(NavKey::Left); return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: Input::QueueNav(NavKey::Right); return true;
    case SDL_CONTROLLER_BUTTON_A: Input::QueueNav(NavKey::Select); return true;
    case SDL_CONTROLLER_BUTTON_B: Input::QueueBack(); return true;
    case SDL_CONTROLLER_BUTTON_START: Input::QueueKey(KeyCode::Pause); return true;
    default: return false;
  }
}

bool SdlInput::ControllerAxis(const SDL_ControllerAxisEvent& a) {
  if (a.axis != SDL_CONTROLLER_AXIS_LEFTX && a.axis != SDL_CONTROLLER_AXIS_LEFTY) return false;
  // Past half-way counts as a push; back under a quarter as the stick let go.
  auto& [sx, sy] = stick_[a.which];
  // A reference into stick_, so the side set at the end is remembered for the next event. A
  // controller not seen before starts at 0 on both axes.
  int& side = a.axis == SDL_CONTROLLER_AXIS_LEFTX ? sx : sy;
  // Between the two limits the old side stays, so a stick trembling around one limit does not push
  // again. The values 17000, 12000, 17000 give 1, 1, 1 and one move; 17000, 5000, 17000 give 1, 0,
  // 1 and two.
  int now = a.value > 16000 ? 1 : a.value < -16000 ? -1 : (a.value > -8000 && a.value < 8000) ? 0 : side;
  // A swing straight from 1 to -1 is a new push; coming back to 0 queues nothing.
  if (now != side && now != 0) {
    if (a.axis == SDL_CONTROLLER_AXIS_LEFTX) Input::QueueNav(now > 0 ? NavKey::Right : NavKey::Left);
    else Input::QueueNav(now > 0 ? NavKey::Down : NavKey::Up);  // the stick's y grows downwards
  }
  side = now;
  return true;
}

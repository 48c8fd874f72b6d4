#include "platform/backend/sdl/SdlInput.h"

#include "platform/input/Input.h"

void SdlInput::SetMetrics(int pointsW, int pointsH, int pixelsW, int pixelsH) {
  pointsW_ = pointsW > 0 ? pointsW : 1;
  pointsH_ = pointsH > 0 ? pointsH : 1;
  pixelsW_ = pixelsW > 0 ? pixelsW : pointsW_;
  pixelsH_ = pixelsH > 0 ? pixelsH : pointsH_;
}

Vector2 SdlInput::FromPoints(float x, float y) const {
  float sx = static_cast<float>(pixelsW_) / static_cast<float>(pointsW_);
  float sy = static_cast<float>(pixelsH_) / static_cast<float>(pointsH_);
  return {x * sx, static_cast<float>(pixelsH_) - y * sy};
}

Vector2 SdlInput::FromTouch(float fx, float fy) const {
  return {fx * static_cast<float>(pixelsW_), static_cast<float>(pixelsH_) - fy * static_cast<float>(pixelsH_)};
}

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
        held_ = false;
        Input::QueuePointerUp(last_);
      }
      return true;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
      last_ = FromPoints(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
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
      if (e.key.repeat) return false;
      if (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE || e.key.keysym.scancode == SDL_SCANCODE_AC_BACK) {
        Input::QueueBack();
        return true;
      }
      if (e.key.keysym.sym == SDLK_BACKSPACE) {
        Input::QueueText("\b");
        return true;
      }
      if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) {
        Input::QueueText("\n");
        return true;
      }
      return false;
    case SDL_TEXTINPUT:
      Input::QueueText(e.text.text);
      return true;
    default:
      return false;
  }
}

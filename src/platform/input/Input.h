#pragma once
// Pointer and keys as the game sees them. Mouse and touch are one primary pointer; positions
// are pixels with y upwards. Backends queue events; the frame's input step applies them.
#include <string>
#include <vector>

#include "platform/engine/Math.h"

/// Escape is the back key (also the controller's B); Pause is P (or the controller's start).
enum class KeyCode { Escape, Pause };
/// Moves and the select press of the keyboard cursor: arrows or the pad, Enter/Space or A.
enum class NavKey { Up, Down, Left, Right, Select };

class Input {
 public:
  /// The pointer went down this frame.
  static bool GetMouseButtonDown(int button = 0);
  /// The pointer went up this frame.
  static bool GetMouseButtonUp(int button = 0);
  /// The pointer is held.
  static bool GetMouseButton(int button = 0);
  /// The key (the back key is Escape) went down this frame.
  static bool GetKeyDown(KeyCode key);
  /// Takes this frame's press of `key`: GetKeyDown answers false for it for the rest of the
  /// frame (a screen over the scene closes on the back key, and the scene below does not act).
  static void UseKeyDown(KeyCode key);
  /// The cursor keys pressed this frame, in order.
  static const std::vector<NavKey>& NavPresses();
  /// The window lost focus or was minimised this frame.
  static bool FocusLost();
  /// Pointer position in pixels, y upwards.
  inline static Vector3 mousePosition;
  /// Text typed this frame (UTF-8); a backspace is '\b', Return is '\n'.
  inline static std::string inputString;

  // Backend side.
  /// Queues a press, a release or a move at a pixel position (y upwards).
  static void QueuePointerDown(Vector2 px);
  static void QueuePointerUp(Vector2 px);
  static void QueuePointerMove(Vector2 px);
  static void QueueBack();
  /// Queues typed text ('\b' for a backspace, '\n' for Return).
  static void QueueText(const std::string& text);
  static void QueueKey(KeyCode key);
  static void QueueNav(NavKey key);
  static void QueueFocusLost();
  /// Applies the queued events: the frame's read-input step.
  static void BeginFrame();
  /// Forgets all state (engine reset).
  static void Reset();
};

/// The window's size in pixels.
class Screen {
 public:
  inline static int width = 540;
  inline static int height = 960;
  /// Pixels per logical point (2 on HiDPI). Default 1.
  inline static float pixelRatio = 1.f;
  /// Pixels along the bottom edge taken by a strip drawn over every scene (an ads banner);
  /// layouts that honour it keep their own content above. Default 0.
  inline static float bottomInset = 0.f;
};

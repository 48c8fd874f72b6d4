#pragma once
// Pointer and keys as the game sees them. Mouse and touch are one primary pointer; positions
// are pixels with y upwards. Backends queue events; the frame's input step applies them.
#include <string>

#include "platform/engine/Math.h"

enum class KeyCode { Escape };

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
};

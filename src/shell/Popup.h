#pragma once
// A popup window: a dimmed background right behind it on the popup canvas, an open and a
// close animation (tweens on the popup's own object), and the close sequences that remove
// both. The animator's states say which pair is in use: "Open"/"Close" or "Opened"/"Closed".
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

class Popup : public Component {
 public:
  /// Name of the canvas popups live on.
  static constexpr const char* kCanvasName = "CanvasUIPopup";
  /// The dimming colour. Default 10/255 grey at alpha 0.6.
  Color backgroundColor{10.f / 255.f, 10.f / 255.f, 10.f / 255.f, 0.6f};
  /// The background made for this popup ("PopupBackground").
  Ref<GameObject> m_background;
  /// Whether the background takes the taps beside the popup. Default on; a goal shown over a
  /// level that is already running lets them through to the board.
  bool m_bBlockTouches = true;
  /// Seconds of the background's fade in and out.
  static constexpr float kFadeIn = 0.4f, kFadeOut = 0.2f;
  /// Seconds from a close to the removal: Close/CloseNoSound, Closed/ClosedNoSound.
  static constexpr float kCloseDelay = 0.5f, kClosedDelay = 0.7f;
  /// A popup of this object name closes itself after kSelfClose seconds.
  static constexpr const char* kSelfClosingName = "TargetPopup(Clone)";
  static constexpr float kSelfClose = 3.f;
  /// Its close animation starts this long before, so it is gone at kSelfClose, not cut off.
  static constexpr float kSelfCloseFade = 0.35f;

  /// Closes the open "TargetPopup(Clone)", if any, without the click: the popup canvas lies
  /// over the play screens, so each of them takes the level's goal away when it opens.
  static void CloseTarget();

  /// Adds the background and plays the open animation; a "TargetPopup(Clone)" removes itself
  /// 3 s later.
  void Open();
  /// Click sound at the end of the frame, "Close" when in "Open", background out, gone 0.5 s later.
  void Close();
  void CloseNoSound();
  /// Click sound, "Closed" when in "Opened", background out, gone 0.7 s later.
  void Closed();
  void ClosedNoSound();

  /// Makes the background and fades it in.
  void AddBackground();
  /// Fades the background out (nothing without one).
  void RemoveBackground();
  /// Whether a close sequence has begun (a second close is ignored).
  bool closing() const { return closing_; }

 private:
  void BeginClose(bool sound, const char* from, const char* to, float delay);
  void PlayTweens(bool forward);
  Routine ClickAtEndOfFrame();
  Routine DestroyLater(float seconds);
  Routine SelfClose();
  bool closing_ = false;
};

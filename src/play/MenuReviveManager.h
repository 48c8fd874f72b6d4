#pragma once
// The revive offer: pauses the level while shown; watching a video gives time back.
#include "platform/engine/Component.h"

class MenuReviveManager : public Component {
 public:
  /// Shown: state PAUSE, clock frozen.
  void OnEnable() override;
  /// Hidden: state PLAYING, clock running.
  void OnDisable() override;
  void OnClickBtn_Revive();
  void OnClickBtn_No();
  void OnClickBtn_Close();
};

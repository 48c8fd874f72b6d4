#pragma once
// The home screen's component: its interstitial and analytics when created, the menu music
// when started, and the back key that quits.
#include "platform/engine/Component.h"

class Home : public Component {
 public:
  void Awake() override;
  void Start() override;
  /// The back key quits the application.
  void Update() override;
  /// Quits the application (a button of the scene).
  void ExitOK();
};

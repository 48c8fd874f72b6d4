#pragma once
// A button leading to the previous or the next world; its object name ("BtnToWorld2") says
// where. It lights up 2 s after the map starts when its world can be entered.
#include <string>

#include "platform/engine/Component.h"

class SwitchWorldManager : public Component {
 public:
  void Start() override;
  void OnPointerDown() override;
  void OnPointerUp() override;

  /// Scene of "BtnToWorld2" … "BtnToWorld10"; "MapScene" for any other name.
  std::string getWorldNameClickButton() const;
  /// "lit" once usable, "dark" otherwise (tests and dumps).
  std::string StateName() const;

 private:
  Routine StartCheckUnlockSwitchBtn();
  int Target() const;
};

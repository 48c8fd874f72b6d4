#pragma once
// The play scene's rate menu, shown by the result screen at levels 20, 100, 200, …: the game
// clock stands still while it shows.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class Text;

class MenuRate : public Component {
 public:
  /// Its texts, set from the configuration each time it shows (the language read at launch).
  Ref<Text> txtTitle, txtContent, txtYes, txtNo, txtNever;

  /// Freezes the clock and shows the current texts.
  void OnEnable() override;
  /// Runs it again.
  void OnDisable() override;

  /// Click, "Rated" = 1, "RATE_COUNT" + 1, review or store page with its events, hidden 0.1 s
  /// of real time later.
  void OnClickBtnYes();
  /// Click, hidden.
  void OnClickBtnNo();
  /// Click, "SetNerverRate" = 1, hidden.
  void OnClickBtnNerver();

 private:
  Routine HideLater();
  bool hiding_ = false;
};

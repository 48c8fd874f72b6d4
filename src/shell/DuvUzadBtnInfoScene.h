#pragma once
// Button handlers of the home, info and help screens.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

class DuvUzadBtnInfoScene : public Component {
 public:
  /// Click sound; loads "InfoScene".
  void OnClickOpenInfo_HomeScene();
  /// Click sound; loads "HomeScene".
  void OnClickButtonBack_InfoScene();
  /// Click sound; shows a help panel and freezes the clock.
  void OnClickButton_OpenHelp(GameObject* obj);
  /// Runs the clock again, closes the panel's tween (on this object's parent) and hides
  /// `obj` 0.4 s later.
  void OnClickButton_CloseHelp(GameObject* obj);
  void OnClickBtn_ActiveObj(GameObject* obj);
  /// Click sound; opens the store's page of this game (its package identifier).
  void OnClickRate();
  /// Shows the level leaderboard (signing in first when needed).
  void ShowLeaderBoard_Level();
  /// Opens the more-games panel of the screen.
  void OnClick_BtnMoreGame();
  /// Opens the promoted-game (exit) panel of the screen.
  void OnClick_BtnAdsGame();
  /// Click sound; opens the promoted-game panel.
  void OnClickBtn_Power();

 private:
  Routine HideLater(Ref<GameObject> obj);
};

#pragma once
// The world map's settings panel for the games service: leaderboard, achievements, sign-in or
// sign-out, save to and load from the cloud, and a message box for the manager's status
// messages. It listens only while the panel is open.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

class Text;

class SettingMapController : public Component {
 public:
  /// Seconds a status message stays.
  static constexpr float kNotifSeconds = 2.5f;
  /// The sign-out button (shown exactly while signed in) and our sign-in button (the other
  /// times); the message box and its text; who is signed in.
  Ref<GameObject> objBtnSignOut;
  Ref<GameObject> objBtnSignIn;
  Ref<GameObject> ObjNotif;
  Ref<Text> txNotif;
  Ref<Text> txPlayer;

  /// The panel open now (one map at a time), for the back key.
  inline static SettingMapController* Open = nullptr;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  void CheckBtnSighOut();
  void ShowNotifStatus();

  void OnClickBtn_Close();
  void OnClickBtn_ShowLearderboard();
  void OnClickBtn_ShowAchievement();
  void OnClickBtn_SignOut();
  void OnClickBtn_SignIn();
  void OnCallSave();
  void OnCallLoad();

 private:
  Routine HideNotifStatus();
  RoutineHandle hide_;
  bool showing_ = false;
  int checkListener_ = 0;
  int notifListener_ = 0;
};

#pragma once
// The world map's camera: which world is shown and its scroll limits, the scroll area driving
// the camera, the last scroll position and marker restored, the level popup, the back key, and
// the touches on the world's buttons under the scroll area.
#include <array>
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "progress/Player.h"

class Image;
class InputBlocker;
class PopupOpener;
class RectTransform;
class ScrollRect;
class Text;
class Tween;

/// How the map is being entered.
enum eTypeMoveFrome {
  MOVE_FROM_HOME = 0,
  MOVE_FROME_PLAY_NEXT = 1,
  MOVE_FROME_MAP_SWITCH_NEXT = 2,
  MOVE_FROME_MAP_SWITCH_PER = 3,
};

class CameraMovement : public Component {
 public:
  /// The live map camera.
  inline static CameraMovement* mcamera = nullptr;
  /// How the next map build was entered; survives scene loads.
  inline static eTypeMoveFrome pStatusMoveFrom = MOVE_FROM_HOME;
  /// The map was dragged since the last press on a button.
  inline static bool movement = false;
  /// A level or switch button is being pressed.
  inline static bool setstate = false;
  /// Written when the play scene returns to a map. Default −1.
  inline static int StarPointMoveIndex = -1;

  /// The scroll area's content: its anchored y is the scroll position (0 bottom, negative higher).
  Ref<RectTransform> container;
  /// The scroll area: touches that land on it reach the world's buttons.
  Ref<GameObject> scrollArea;
  Ref<ScrollRect> scroll;
  /// The level popup (shown and hidden), its open tween, star images, best score and number.
  Ref<GameObject> PopUp;
  Ref<Tween> popupTween;
  std::array<Ref<Image>, 3> popupStars;
  Ref<Text> popupBest;
  Ref<Text> popupLevel;
  /// The level marker; its first child plays "StarPoint".
  Ref<GameObject> StarPoint;
  /// [0] earned star, [1] empty star.
  std::array<std::string, 2> star = {"ui_star_full", "ui_star_empty"};
  /// Blocks the map's input while the popup is open.
  Ref<InputBlocker> fade;
  /// The switch-world button towards the next world; may be absent.
  Ref<GameObject> objSwitchWorld;
  /// Opens the automatic rate popup ("RatePopup") and the satisfaction menu.
  Ref<PopupOpener> ratePopupOpener;
  Ref<PopupOpener> satisfiedMenuOpener;
  /// The map's rate button (opens the rate menu); hidden once "RATE_COUNT" exceeds the maximum.
  Ref<GameObject> btnRate;
  /// Camera units per scroll unit.
  float distance = 0.f;
  /// The level popup is open.
  bool isPopup = false;
  /// The scene's name when the camera was made.
  std::string m_StrScreenName;
  /// The record shown in the popup.
  std::shared_ptr<Player> map;
  float m_iLimitCameraCur = 0.f;
  float m_iLimitCanvasCur = 0.f;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void InitValue();
  /// Restores the stored scroll position ("LASTPOS", kept inside the world's limits).
  void setLastpos();
  /// The marker at the stored "LASTPOSX", "LASTPOS".
  void SetPoint();
  /// The camera follows the scroll content; a scroll during a button press cancels the press.
  void CameraPosUpdate();
  void SetTopCamera();
  void SetBotCamera();
  /// Opens the level popup for a record.
  void PopUpShow(std::shared_ptr<Player> _map);
  void FreezeMap();
  void UnfreezeMap();
  /// The popup's play button.
  void ArcadeScene();
  /// The rate prompt of a map start: the popup 3 s later when due, or the rate button hidden
  /// once the player rated more than enough.
  void StartRatePrompt();
  /// Whether the automatic rate popup is due (settings, this run's wins, the last level).
  bool CheckNeedShowRate() const;
  /// Waits 3 s, opens the rate popup and notes that it appeared in this run.
  Routine WaitShowRate();
  /// Opens the rate popup unless one is open.
  void ShowRatePopupNow();
  /// Opens the satisfaction menu.
  void ShowSatisfiedMenu();
  /// World number 1 … 10 of this map, 0 when the scene is no world.
  int World() const;
  bool IsWorld(int w) const { return World() == w; }

 private:
  void ForwardWorldTouch();
  Ref<GameObject> pressed_;
};

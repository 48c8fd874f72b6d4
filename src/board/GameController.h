#pragma once
// The turn controller of the play scene: level start, touches to a pair of jewels, the swap
// rule, match dispatch and power-jewel creation, the drop countdown, the powers, the random
// clears, the bonus power, the star and the win check.
#include <vector>

#include "board/JewelObj.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

class SpawnController;
class CellObj;

class GameController : public Component {
 public:
  enum Power { BOOM = 1, ROW_LIGHTING = 2, COLLUMN_LIGHTING = 3, TIME = 4, MAGIC = 8 };

  /// The live instance of the play scene.
  inline static GameController* action = nullptr;
  /// Fall speed in board units per second.
  inline static float DROP_SPEED = 10.0f;
  /// Seconds from the last match event to the drop.
  inline static float DROP_DELAY = 0.42f;

  /// Values of GameState (Timer::GameState names the same codes).
  enum GameStates { PLAYING = 0, PAUSE = 1, WIN = 2, LOST = 3 };
  /// One of GameStates.
  int GameState = PLAYING;
  /// A level is on and in the playing state.
  static bool Playing() { return action && action->GameState == PLAYING; }
  /// Layered cells still to clear.
  int CellNotEmpty = 0;
  GameObject* Selector = nullptr;
  SpawnController* drop = nullptr;
  /// While active it keeps touches from reaching the jewels.
  GameObject* NoSelect = nullptr;
  Ref<JewelObj> JewelStar;
  bool isStar = false;
  bool isShowStar = false;
  bool isAddPower = false;
  Ref<JewelObj> JewelScript;
  Ref<GameObject> Pointer;
  Ref<GameObject> Selected;
  bool isAllowMoveJewel = true;
  bool ishold = false;
  Vector2 v3Point_Start;
  Vector2 v3Point_End;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  /// Builds the board, then 1.5 s later starts the clock and opens the board to touches.
  Routine IEStart();

  // Selection and swap.
  void JewelSelecter();
  GameObject* JewelTouchChecker(Vector2 screenPos);
  void EnableSelector(Vector3 pos);
  void DisableSelector();
  bool DistanceChecker(GameObject* obj1, GameObject* obj2);
  GameObject* getJewelNextTo(JewelObj* jewel, Vector2 start, Vector2 end);
  void RuleChecker(GameObject* obj1, GameObject* obj2);
  void SwapJewelPosition(GameObject* obj1, GameObject* obj2);
  void JewelProcess(JewelList list1, JewelList list2, GameObject* obj1, GameObject* obj2);
  void JewelProcess(JewelList list, GameObject* obj);
  void ListProcess(JewelList list, GameObject* obj, GameObject* obj1, int type);
  void DestroyJewel(JewelList list);
  void ReGroup(JewelList list, int type, int power, Vector2 pos);
  Routine SpawnJewelPower(int type, int power, Vector2 pos);
  void dropjewel();
  void backpress();

  // Powers and win check.
  void CellRemoveEffect(int x, int y);
  void PBoom(int x, int y);
  void PDestroyRow(int x, int y);
  void PDestroyCollumn(int x, int y);
  Routine DestroyType(int type, Vector3 pos);
  void PBonusTime(Vector3 pos);
  Routine TimeInc();
  void DestroyRandom();
  void AddBonusPower();
  void ShowStar();
  void WinChecker();
  std::vector<CellObj*> getListCellEffect();
  // Revive (time ran out and a rewarded video was watched).
  void ShowRewardBasedAd();
  void successRevive();
  Routine IETimeIncRevive();
  std::vector<CellObj*> getListNotEmpty();
  Vector2 posUnderStar();
  void destroynotempty();

 private:
  void StopHint();
};

#pragma once
// The move finder: the first swap that makes a match in a fixed scan order, the hint pair,
// the hint button and the hint-time offer.
#include <array>
#include <string>
#include <vector>

#include "board/JewelObj.h"
#include "platform/engine/Component.h"

class Text;

class Supporter : public Component {
 public:
  /// The live instance of the play scene.
  inline static Supporter* sp = nullptr;

  /// The last search found no move.
  bool isNomove = false;
  /// The hint pair: [0] the jewel that moves, [1] the one it swaps with.
  std::array<Vector2, 2> AvaiableMove{};
  std::array<Ref<JewelObj>, 2> AvaiableObj{};
  /// Seconds to the next refresh of the hint pair.
  float SP_DELAY = 5.0f;
  std::vector<Vector2> vtmplist;
  Ref<JewelObj> obj;
  /// Hints left.
  int m_iHintTime = 2;
  // Scene content: the hint count label and the hint-time offer panel.
  Text* textHint = nullptr;
  GameObject* objRequestHintTable = nullptr;
  GameObject* btnNo1 = nullptr;
  GameObject* btnYes1 = nullptr;
  GameObject* btnClose1 = nullptr;
  GameObject* btnOK2 = nullptr;
  GameObject* ImgContent = nullptr;
  GameObject* ImgSuccess = nullptr;
  GameObject* ImgSkiped = nullptr;
  GameObject* ImgFalse = nullptr;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  /// True when at least one move exists (the name reads the other way round).
  bool isNoMoreMove();
  Ref<JewelObj> MoveChecker(int x, int y, JewelObj* obj);
  std::vector<Vector2> getListPos(int x, int y);
  void RefreshTime();
  void PlaySuggestionAnim();
  void StopSuggestionAnim();
  void updateHintText();
  void showRequestHintTimeTable();
  void ShowVideoAdsToGetHintTime();
  void WatchVideoSuccessful();
  void showResultNotifVideoAds(std::string strValue);
  void showResultNotifVideoAds_Skip();
  void showResultNotifVideoAds_False();
  void closeRequestHintTable();

 private:
  /// getListPos into vtmplist, which keeps its room between searches.
  void FillListPos(int x, int y);
};

#pragma once
// The result screen of a won level: stars, score, time bonus, best; stores the result and
// unlocks the next level.
#include <array>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

class Text;

class WinUI : public Component {
 public:
  /// Gold stars, hidden until awarded.
  std::array<Ref<GameObject>, 3> Stargold;
  Ref<Text> Score;
  Ref<Text> TimeBonus;
  Ref<Text> Best;
  int playerScore = 0;
  /// Stars earned by this play (1…3).
  int star = 0;
  /// The rate menu.
  Ref<GameObject> objMenuRate;

  /// First showing: the result steps, once per play. Every showing hides the banner.
  void OnEnable() override;
  /// Shows the banner again.
  void OnDisable() override;

  /// 3 from 80000, 2 from 60000, else 1; raises the record's stars, never lowers them.
  int getGameStar(int score);
  /// The larger of the record's best and `score`, stored in the record.
  int getBestScore(int score);
  /// Shows the first `star` gold stars, 0.7 s apart.
  Routine StarAnimation(int star);
  /// Stores the result, unlocks the next level and saves "DATA".
  void SaveData();
  /// Best score and stars of `score` into the record, then SaveData(); once per play.
  void StoreResult(int score);
  /// StoreResult ran.
  bool Stored() const { return stored_; }
  /// "kav_level_" + n + "_pass" for levels below 100 and multiples of 100.
  void LogEventLevelPass(int iLevel);
  Routine IEWaitToShowMenuRate();

 private:
  bool shown_ = false;
  bool stored_ = false;
};

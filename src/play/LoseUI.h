#pragma once
// The lose screen: the score and the best, and in classic mode the best classic score.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class Text;

class LoseUI : public Component {
 public:
  Ref<Text> Score;
  Ref<Text> Best;
  int playerScore = 0;

  /// First showing: the lose steps, once per play. Every showing hides the banner.
  void OnEnable() override;
  void OnDisable() override;
  /// Classic mode: keeps a new best under "classichightscore". Returns the record's best.
  int getBestScore(int score);

 private:
  bool shown_ = false;
};

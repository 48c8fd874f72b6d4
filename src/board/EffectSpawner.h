#pragma once
// The board's bookkeeper and showman: points with the combo multiplier, the energy bar that
// fires the random clear and the bonus powers, the score label's count-up, and every short
// visual effect of the board.
#include <array>
#include <functional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

class Animation;
class Animator;
class Image;
class Text;

class EffectSpawner : public Component {
 public:
  /// The live instance.
  inline static EffectSpawner* effect = nullptr;

  /// Parent of most effects (the board).
  Ref<GameObject> parent;
  /// Effect templates by index: 0 crash flash, 1 explosion, 2 bomb glow, 3 unused, 4 score
  /// number, 5 lightning overlay, 6 fire arrow, 7 clock mark, 8 win star, 9 ice break,
  /// 10 lock break, 11 shot, 12 mini star, 13 particle star, 14 flying clock.
  std::vector<Template> EffectTemplates;
  /// By the same index, the effects that only show and that a run drawing nothing therefore
  /// does not build, each with what such a run does instead (the draws from the decoration
  /// generator the effect takes); empty: built in every run.
  std::vector<std::function<void()>> UnseenEffects;
  /// The red-glass flash of level mode.
  Ref<Animator> redglass;
  /// One crash effect per board position, [x][y].
  std::array<std::array<Ref<GameObject>, 9>, 7> JewelCrashArray;
  /// Parent of the crash effects.
  Ref<GameObject> JewelCrashParent;
  /// Level number, best score and current score labels.
  Ref<Text> level, best, Score;
  /// The energy bar (fill 0..1).
  Ref<Image> Energy;
  /// The time bar: target of the clock flight.
  Ref<GameObject> objTimer;
  /// Parent of the screen-space flights.
  Ref<GameObject> objScreen;
  /// Parent of the floating score numbers: a UI layer, so the font can draw them (none: parent).
  Ref<GameObject> scoreParent;

  /// Seconds a combo lasts without a new destroyed jewel. Default 2.
  float REFRESH_COMBO_TIME = 2.0f;
  int ComboCount = 0;
  float ComboCountdown = 0.f;
  int ThunderCount = 0;
  int PowerCount = 0;
  float EnergyStack = 0.f;
  bool isEnergyInc = false;
  /// The score label's font size outside a count-up (taken when the object is created).
  int defaultFontSize = 0;
  /// Seconds of the score count-up. Default 0.5.
  float duration = 0.5f;

  static constexpr float BOOM_TIME = 0.5f;
  static constexpr float ICECRASH_TIME = 0.5f;
  static constexpr float SCORESHOW_TIME = 0.5f;
  static constexpr float THUNDER_TIME = 0.4f;
  static constexpr float FILEARROW_TIME = 0.4f;

  void Awake() override;
  /// The labels get the level being played, its best score and 0.
  void Start() override;
  void OnDestroy() override;

  // Score and counters.
  /// Points for one destroyed jewel at world position `pos`.
  void ScoreInc(Vector3 pos);
  /// One more processed match in the current combo.
  void ComBoInc();
  /// Keeps the combo open for REFRESH_COMBO_TIME.
  void ContinueCombo();
  /// Endless: counts the combo down and closes it.
  Routine ComboTick();
  /// One scored jewel's energy; fires the random clear and the bonus powers.
  void BonusEffect();
  void EnergyInc();
  Routine IEEnergyInc();
  /// Counts the score label up to `_score` (one count-up at a time).
  void SetScore(int _score);
  Routine CountTo(int target);
  void SetLevel(int lv);
  void SetBest(int bestscore);

  // Visual effects.
  /// The crash flash of a board position, kept and returned.
  GameObject* JewelCash(Vector3 pos);
  void boom(Vector3 pos);
  void Enchant(GameObject* obj);
  void ScoreEff(int score, Vector3 pos);
  void ThunderRow(GameObject* obj, int power);
  void FireArrow(Vector3 pos, bool c);
  void Clock(GameObject* obj);
  void StarWinEffect(Vector3 pos);
  void IceCrash(Vector3 pos);
  void LockCrash(Vector3 pos);
  GameObject* MGE(Vector3 pos, Vector3 target);
  GameObject* MGE(Vector3 pos, Vector3 target, float z);
  void Thunder(Vector3 pos);
  void MiniStar(Vector3 startpos);
  void ShowParticleStar(Vector3 pos);
  void ClockFlyToTime(Vector3 startpos);
  /// Level mode: plays the red-glass flash.
  void glass();
  /// The win star's one-second clip "Startwin": grows to 3, drifts to the origin, fades out.
  void StarEffectAnim(Animation* anim, GameObject* tmp);

 private:
  RoutineHandle countTo_;
  GameObject* Spawn(int index, GameObject* under);
};

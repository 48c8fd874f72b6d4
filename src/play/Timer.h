#pragma once
// The controller of one play: the game state's values, the time bar, the end-of-level
// sequence, loss, pause and resume, and classic mode's score bar and level-ups.
#include "board/GameController.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "services/GameConfigAds.h"

class Button;
class Image;
class PopupOpener;
class Scrollbar;
class TimerUpdate;

class Timer : public Component {
 public:
  /// Values of GameController::GameState.
  using GameState = GameController::GameStates;
  using enum GameController::GameStates;
  /// Classic level L is passed at L × 5000 points.
  static constexpr int ClassicBaseScore = 5000;

  /// The live instance.
  inline static Timer* timer = nullptr;

  /// Seconds left in the level. Default 270.
  float GameTime = 270.f;
  /// The time bar (fill = time left, or classic progress).
  Ref<Image> Timebar;
  /// A second gauge that always shows the bar's fraction.
  Ref<Scrollbar> m_pScrollBar;
  /// The countdown driver, enabled only in level mode.
  Ref<TimerUpdate> update;
  /// Blocker over the board.
  Ref<GameObject> NoSelect;
  /// Pause screen, result screen, lose screen.
  Ref<GameObject> PauseUI;
  Ref<GameObject> WinUI;
  Ref<GameObject> LoseUI;
  /// "Level complete" and "bonus time" captions.
  Ref<GameObject> objTxLevelComplete;
  Ref<GameObject> objTxBonusTime;
  /// "No more move" caption, shown by the refill cycle.
  Ref<GameObject> Nomove;
  /// The revive offer.
  Ref<GameObject> ReviveMenuUI;
  /// GameTime when the component started: the bar's full length.
  float _time = 270.f;
  /// Classic mode: points not yet moved into the score.
  int ScoreStack = 0;
  /// Classic mode: the score-feeding sequence runs.
  bool startplus = false;
  /// The revive offer was already made in this play.
  bool bIsRevived = false;
  /// Help panel shown at level 1.
  Ref<GameObject> objMenuHelp;
  /// Low-time warning on the bar.
  Ref<GameObject> objTimebarWarn;
  /// Opens the level's goal as the play starts (not at level 1, whose help panel tells it).
  Ref<PopupOpener> targetPopup;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  /// Enables the countdown driver exactly when `b` and level mode.
  void TimeTick(bool b);
  /// Bar and gauge := time / _time.
  void timebarprocess(float time);
  /// One step of the countdown.
  void Tick();
  /// Starts the end-of-level sequence.
  void Win();
  /// Ends the level as lost.
  void Lost();
  void Pause();
  void Resume();
  void Restart();
  void Home();
  void Next();
  /// Plays the next level (nothing at the last one).
  void NextLevel_PlayScene();
  void Music(Button* button);
  /// Does nothing.
  void Sound(Button* button);
  /// Classic mode: feeds `score` into the score through the bar.
  void ScoreBarProcess(int score);
  /// Classic level passed.
  void ClassicLvUp();
  /// Dims the plain jewels (the star kept when `b`).
  void DisableJewel(bool b);
  void ShowAdsNow(ShowAdsMenu eType);
  /// The time bonus `seconds` left on the clock give: 1000 a whole 2 s, then 500 a second.
  static int BonusFor(float seconds);
  /// At quit during the end-of-level sequence: stores the win with the score so far plus the
  /// bonus not yet paid (nothing once the result screen stored it).
  void StoreWinOnQuit();
  /// The back key on the level-1 help panel: closes it as its button does. False when the
  /// panel is not shown.
  bool CloseHelp();
  /// Whether the rate menu is due at this level (20, and multiples of 100 above it).
  bool IsShowRateAtLevel();

  Routine IEShowMenuHelp();
  Routine IEScoreBarProcess();
  Routine IEShowTxLevelComplete();
  Routine IEExpAllSpecialJewels();
  Routine IEShowTxBonusTime();
  Routine IETimeToScore();
  Routine IEWin();
  Routine DisableAll();
  Routine UpLevel();

 private:
  static void Show(const Ref<GameObject>& obj, bool on);
  /// Win() started the end-of-level sequence: the board stays blocked even after a pause.
  bool ending_ = false;
  /// Seconds of the clock still to be paid as bonus; below 0 until the bonus starts.
  float bonusLeft_ = -1.f;
};

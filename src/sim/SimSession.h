#pragma once
// One headless run of the play scene, set up as the world map would start it, with every
// input going through the real pointer path and recorded by frame.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/backend/headless/Harness.h"
#include "platform/engine/Math.h"

class GameObject;

/// What a run starts from.
struct SimSetup {
  bool classic = false;
  int level = 1;
  uint64_t seed = 1;
  /// Nine rows of seven comma-separated map codes, top row first, replacing the level's map.
  std::optional<std::vector<std::string>> map;
  /// The stored "DATA" before the run.
  std::optional<std::string> progress;
  /// Settings before the run (numbers become ints or floats, strings stay strings).
  nlohmann::json prefs = nlohmann::json::object();
  /// Keep the recorded draw list (off: faster, nothing on screen depends on it).
  bool draw = false;
  /// The scene the run starts in; a world map is entered as `entry` says ("home",
  /// "play-next", "switch-next", "switch-per").
  std::string scene = "PlayScene";
  std::string entry = "home";
};

/// One input event as it reached the engine.
struct SimInput {
  enum class Kind { Down, Up, Move, Back };
  int frame = 0;  ///< the frame whose input step applies it (1 = first frame of the run)
  Kind kind = Kind::Down;
  Vector2 px;
};
const char* SimInputName(SimInput::Kind k);

class SimSession {
 public:
  explicit SimSession(const SimSetup& setup);
  ~SimSession();
  SimSession(const SimSession&) = delete;
  SimSession& operator=(const SimSession&) = delete;

  const SimSetup& setup() const { return setup_; }
  Harness& harness() { return *h_; }

  /// Runs frames of 1/60 s, watching for reshuffles and the level skip.
  void Step(int frames = 1);
  /// One frame of `seconds` (replays of the desktop game, whose frames vary).
  void StepSeconds(double seconds);
  /// Frames run so far.
  int frame() const { return frame_; }
  /// Steps until `cond` holds (checked before each frame) or `maxSeconds` pass.
  bool RunUntil(const std::string& cond, float maxSeconds);

  // Input, recorded. Pixels are screen pixels, y up.
  void Press(Vector2 px);
  void Release(Vector2 px);
  void Move(Vector2 px);
  void Back();
  /// Press at cell (x1, y1), one frame, move and release at cell (x2, y2), one frame.
  void SwipeCells(int x1, int y1, int x2, int y2);
  void SwipePixels(Vector2 a, Vector2 b);
  void TapCell(int x, int y);
  /// Presses and releases at the centre of the active button `name` ("Close", or a path
  /// ending "MenuHelp/Close"); false when no such button shows.
  bool ClickButton(const std::string& name, GameObject* under = nullptr);
  /// Presses and releases on level N's map button at its screen point; false when it is not
  /// on screen.
  bool TapLevel(int level);
  /// Drags the pointer from a to b over `seconds`, one move a frame, then releases.
  void DragPixels(Vector2 a, Vector2 b, float seconds);
  /// Replays one recorded event (its frame must not have passed).
  void Apply(const SimInput& e);
  const std::vector<SimInput>& inputs() const { return inputs_; }

  // What the player would see.
  static bool InPlay();  ///< the play scene with the board open to touches and the clock running
  /// No jewel moving, both drop controllers off, no destroy sequence or reshuffle pending.
  static bool Settled();
  static bool Condition(const std::string& name);
  /// Names of the screens and panels shown.
  static std::vector<std::string> Screens();
  static bool Shown(const char* screen);
  /// The panels a bot answers, looked up directly (it asks every frame).
  enum class Panel { Help, HintOffer, Revive, Pause, Win };
  static bool Shown(Panel panel);
  /// Every panel a bot answers, and the lose screen, as bits (1 << Panel, kLoseShown), read in
  /// one go: a bot asks before every frame.
  static constexpr unsigned kLoseShown = 1u << 5;
  static unsigned ShownPanels();
  /// The active button `name` (a name or a path's last parts), under `under` when given.
  static GameObject* FindButton(const std::string& name, GameObject* under = nullptr);
  /// Whether a rewarded video could be shown now.
  static bool VideoAvailable();
  bool Won() const;   ///< the level's win has been called (state WIN)
  bool Lost() const;  ///< the lose screen shows
  bool Skipped() const { return skipped_; }
  int Reshuffles() const { return reshuffles_; }
  /// Game seconds since the board opened to touches (0 before).
  double PlaySeconds() const;
  /// Game seconds at the first frame in the WIN state (-1 if never).
  double WinSeconds() const { return winSeconds_; }
  /// Seconds on the level clock at that frame (0 if never).
  double WinTimeLeft() const { return winTimeLeft_; }

  /// Starts counting a new play of the play scene (a journey's next level): the play clock,
  /// the win moment, the skip and the reshuffles.
  void NewPlay();

  /// The end state compared by replays: board, score, state, time left, frame.
  nlohmann::json FinalState() const { return StateNow(frame_, skipped_); }
  /// The same for any run of the play scene (the desktop game's recordings).
  static nlohmann::json StateNow(int frame, bool skipped);

 private:
  void Record(SimInput::Kind k, Vector2 px);
  void AfterFrame();

  SimSetup setup_;
  std::unique_ptr<Harness> h_;
  std::vector<SimInput> inputs_;
  int frame_ = 0;
  int reshuffles_ = 0;
  bool respawning_ = false;
  bool skipped_ = false;
  size_t analyticsSeen_ = 0;
  double playStart_ = -1.0;
  double winSeconds_ = -1.0;
  double winTimeLeft_ = 0.0;
  std::string levelName_;

};

#pragma once
// The games service as the game uses it: sign-in, the fifteen achievements, the level
// leaderboard, the cloud copy of the progress, and the status messages the map's settings
// panel shows. The service itself is whatever the engine's registry holds (the local one on
// the desktop); the screens it needs are the game's own (services/*Screen, SignInPrompt).
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/SingletonComponent.h"
#include "platform/services/GamesService.h"
#include "platform/services/ScreenCapture.h"

enum class eTypeAchievement {
  PASS_WORLD_1, PASS_WORLD_2, PASS_WORLD_3, PASS_WORLD_4, PASS_WORLD_5, PASS_WORLD_6, PASS_WORLD_7,
  WIN_LEVEL_10, WIN_LEVEL_30, WIN_LEVEL_50, WIN_LEVEL_100, WIN_LEVEL_300, WIN_LEVEL_500,
  WIN_LEVEL_1000, WIN_LEVEL_2000,
};
inline constexpr int kAchievementCount = 15;

/// The settings key (and "done" flag name) of an achievement ("PASS_WORLD_1").
std::string AchievementKey(eTypeAchievement a);
/// The achievement as the achievements screen names it ("Clear world 1", "Win level 10").
std::string AchievementTitle(eTypeAchievement a);

/// A list of no-argument listeners (the manager's events).
class GameServiceEvent {
 public:
  /// Adds a listener; the number takes it off again.
  int Add(std::function<void()> fn);
  void Remove(int id);
  void Raise();
  void Clear() { listeners_.clear(); }

 private:
  std::vector<std::pair<int, std::function<void()>>> listeners_;
  int next_ = 1;
};

class GameServiceManager : public SingletonComponent<GameServiceManager> {
 public:
  /// The one live instance (surviving scene loads).
  inline static GameServiceManager*& Instance = live;
  /// Settings key: 1 when the last sign-in attempt succeeded.
  inline static const std::string KEY_LOGIN = "GooglePlayLogin";
  /// Settings key of the progress as it was before a cloud load replaced it.
  inline static const std::string KEY_DATA_BEFORE_LOAD = "DATA_BEFORE_CLOUD_LOAD";
  /// Settings key of the play time in seconds, the saved games' conflict rule.
  inline static const std::string KEY_PLAY_TIME = "PlayTimeSeconds";
  /// How many saved games the selection screen lists.
  static constexpr int kMaxSavedGamesShown = 4;

  /// The service's identifiers of the achievements (by eTypeAchievement) and of the level
  /// leaderboard. Default: the achievement's key, and "LEVEL".
  std::array<std::string, kAchievementCount> strAchievement;
  std::string strLeaderBoard_Level = "LEVEL";

  /// Initialisation already ran in this run.
  inline static bool isInited = false;
  /// The cloud operation under way is a save (true) or a load (false).
  bool mSaving = false;
  /// The cover picture of cloud saves: captured at the first save of a run and reused.
  std::optional<ScreenImage> mScreenImage;
  /// The latest status message for the player.
  inline static std::string strMes;
  /// The sign-in state may have changed / a new strMes is ready.
  inline static GameServiceEvent OnAction_CheckBtnOut;
  inline static GameServiceEvent OnAction_ShowNotif;

  void Start() override;
  void Update() override;

  /// Once a run: signs in when a service is there and the last attempt succeeded.
  static void Init();
  /// Signs in, asking the player's name first when the service needs one.
  static void Login();
  /// A service is there and its player is signed in.
  static bool IsLoggedIn();
  /// Unlocks an achievement; its "done" key becomes 1 once the service confirms.
  static void setUnlockAchievement(eTypeAchievement pType);
  /// Reports the level to the level leaderboard (the answer is only logged).
  static void setLeaderboard_Level(int iLevel);
  /// Signs in when needed, then shows the leaderboard / achievements screen.
  static void callShowLeaderboard_Level();
  static void callShowAchievement();
  /// Signs out and, 0.5 s later, tells the panels.
  static void callSignOut();
  /// Saves "DATA" as the saved game `filename`; an empty name lets the player choose.
  void SaveToCloud(const std::string& filename);
  /// Lets the player choose a saved game and loads it into "DATA".
  void LoadFromCloud();
  /// Captures the screen as the cover of saves.
  void CaptureScreen();

  /// Play time so far, in milliseconds (stored plus this run).
  int64_t PlayTimeMillis() const;

 protected:
  void AwakeInstance() override;
  void OnDestroyInstance() override;

 private:
  static games::GamesService* Service();
  static void Say(const std::string& text);
  static void AskName(const std::string& suggested, const std::string& message,
                      std::function<void(games::Status)> answered);
  void ShowSelectUI(const std::string& title, bool allowCreate, bool allowDelete);
  void OnSelected(games::Status status, std::optional<games::SavedGameMeta> game);
  void OnOpened(games::Status status, const games::SavedGameMeta& game);
  void OnWritten(games::Status status, const games::SavedGameMeta& game);
  void OnLoaded(games::Status status, const std::vector<uint8_t>& data, const games::SavedGameMeta& game);
  Routine CallEventCheckSignOut();
  double sessionSeconds_ = 0.0;
};

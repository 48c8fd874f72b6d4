/*
 * Connects the game to whatever games service the registry holds: sign-in, achievements, the level
 * leaderboard and cloud saves, plus a running total of play time. Requests go out with a callback,
 * so a result arrives through that callback rather than as a return value. Saving and loading
 * share one chain, from picking a game to opening it, and mSaving decides at the opened step
 * whether the progress is written or read. Messages for the player pass through Say, which stores
 * the text and then raises an event. Play time is a total in Settings plus the seconds of this
 * session, and the two must be changed together.
 */
#include "services/GameServiceManager.h"

#include <ctime>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/ServiceRegistry.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/store/Settings.h"
#include "progress/DataLoader.h"
#include "progress/PlayerUtils.h"
#include "services/AchievementsScreen.h"
#include "services/LeaderboardScreen.h"
#include "services/SavedGameScreen.h"
#include "services/SettingMapController.h"
#include "services/SignInPrompt.h"

using games::Status;
using games::StatusName;

namespace {

// Indexed by the value of eTypeAchievement, so the order here must follow the enum. Each text is
// also the default service id and the Settings key that marks the unlock, and AchievementTitle
// reads the level number from its end.
const char* const kKeys[kAchievementCount] = {
    "PASS_WORLD_1", "PASS_WORLD_2", "PASS_WORLD_3", "PASS_WORLD_4", "PASS_WORLD_5",
    "PASS_WORLD_6", "PASS_WORLD_7", "WIN_LEVEL_10", "WIN_LEVEL_30", "WIN_LEVEL_50",
    "WIN_LEVEL_100", "WIN_LEVEL_300", "WIN_LEVEL_500", "WIN_LEVEL_1000", "WIN_LEVEL_2000"};

// Formats the local time. The result must fit in 64 bytes with its terminator; "%Y-%m-%d %H:%M:%S"
// takes 19 characters.
std::string Now(const char* format) {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  char buf[64];
  std::strftime(buf, sizeof buf, format, &local);
  return buf;
}

// Has whole-second resolution, so the last three digits are 000 and two calls within one second
// give the same number.
int64_t UnixMillis() { return static_cast<int64_t>(std::time(nullptr)) * 1000; }

}  // namespace

std::string AchievementKey(eTypeAchievement a) { return kKeys[static_cast<int>(a)]; }

// World titles come from the index, level titles from the digits after the last underscore: index
// 6 gives "Clear world 7", and "WIN_LEVEL_300" gives "Win level 300".
std::string AchievementTitle(eTypeAchievement a) {
  int i = static_cast<int>(a);
  if (i <= static_cast<int>(eTypeAchievement::PASS_WORLD_7)) return "Clear world " + std::to_string(i + 1);
  std::string key = kKeys[i];
  return "Win level " + key.substr(key.rfind('_') + 1);
}

// Returns the id that Remove needs later. Ids count upwards and are not reused after a removal.
int GameServiceEvent::Add(std::function<void()> fn) {
  listeners_.emplace_back(next_, std::move(fn));
  return next_++;
}

void GameServiceEvent::Remove(int id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void GameServiceEvent::Raise() {
  // A listener may add or remove listeners; the ones present now are called.
  auto now = listeners_;
  // Because this walks the copy, a listener removed during the raise is still called this once,
  // and one added during it waits for the next raise.
  for (auto& [id, fn] : now)
    if (fn) fn();
}

// Fills only the blanks, so an id that was set on the component beforehand is kept and sent to the
// service in place of the key.
void GameServiceManager::AwakeInstance() {
  for (int i = 0; i < kAchievementCount; ++i)
    if (strAchievement[i].empty()) strAchievement[i] = kKeys[i];
}

void GameServiceManager::Start() {
  if (Instance == this) Init();
}

void GameServiceManager::Update() {
  // Unscaled frame time keeps the play time independent of the game's time scale.
  sessionSeconds_ += Time::unscaledDeltaTime;
  // The back key closes the topmost of our screens, and only that: the scene under it (which
  // would go home or quit) does not see the press. The manager ticks before any scene object.
  if (!Input::GetKeyDown(KeyCode::Escape)) return;
  // Runs before the close handler in each return below, so the press is already used up when the
  // screen reacts. The checks go from the sign-in prompt downwards and stop at the first open one:
  // one press closes one screen.
  auto take = [] { Input::UseKeyDown(KeyCode::Escape); };
  if (auto* p = SignInPrompt::Instance; p && p->IsOpen()) return take(), p->OnClickBtn_Cancel();
  if (auto* s = SavedGameScreen::Instance; s && s->IsOpen()) return take(), s->OnClickBtn_Close();
  if (auto* a = AchievementsScreen::Instance; a && a->IsOpen()) return take(), a->OnClickBtn_Close();
  if (auto* l = LeaderboardScreen::Instance; l && l->IsOpen()) return take(), l->OnClickBtn_Close();
  if (auto* m = SettingMapController::Open) return take(), m->OnClickBtn_Close();
}

void GameServiceManager::OnDestroyInstance() {
  Settings::SetInt(KEY_PLAY_TIME, static_cast<int>(PlayTimeMillis() / 1000));
}

// With 120 stored and 3.5 seconds in the session this gives 123500. Code that writes this sum back
// to KEY_PLAY_TIME while the manager lives on must also zero sessionSeconds_, or the session
// counts twice.
int64_t GameServiceManager::PlayTimeMillis() const {
  return static_cast<int64_t>(Settings::GetInt(KEY_PLAY_TIME, 0)) * 1000 + static_cast<int64_t>(sessionSeconds_ * 1000.0);
}

// Null when no service is registered. Callers look it up again inside later steps instead of
// keeping the pointer.
games::GamesService* GameServiceManager::Service() { return ServiceRegistry::Get<games::GamesService>(); }

// The text is stored before the event so that a listener reading strMes finds the new one. Each
// call replaces the previous text.
void GameServiceManager::Say(const std::string& text) {
  strMes = text;
  OnAction_ShowNotif.Raise();
}

// Runs once per instance. It signs in by itself only if KEY_LOGIN is 1, which a successful sign-in
// sets and a failed one or a sign-out clears.
void GameServiceManager::Init() {
  if (isInited) return;
  isInited = true;
  // The platform check of a phone build becomes: a games service is there to sign in to.
  if (Service() && Settings::GetInt(KEY_LOGIN, 0) == 1) Login();
}

void GameServiceManager::Login() {
  games::GamesService* service = Service();
  Log::Info("games service: signing in");
  if (!service) {
    Log::Warn("games service: none available");
    return;
  }
  service->Activate(true);
  // Shared by the direct sign-in and the name prompt, so both end in the same way. It uses no
  // instance members and can therefore run without a live manager.
  auto answered = [](Status s) {
    if (s != Status::Success) Log::Warn(std::string("games service: sign-in failed: ") + StatusName(s));
    OnAction_CheckBtnOut.Raise();
    Settings::SetInt(KEY_LOGIN, s == Status::Success ? 1 : 0);
    Settings::Save();
    // Closing the prompt is the player's own choice; every other refusal is told.
    if (s != Status::Success && s != Status::Refused) Say(std::string("Sign-in failed: ") + StatusName(s));
  };
  if (!service->NeedsPlayerName()) return service->SignIn("", answered);
  AskName(service->LastPlayerName(), "", answered);
}

// Asks for a name and signs in with it, calling itself again with a reason for as long as the
// service rejects the name. Any other result goes to answered, which ends the loop; without a
// prompt that happens at once with Unavailable.
void GameServiceManager::AskName(const std::string& suggested, const std::string& message,
                                 std::function<void(games::Status)> answered) {
  if (!SignInPrompt::Instance) return answered(Status::Unavailable);
  SignInPrompt::Instance->Ask(suggested, [answered](std::optional<std::string> name) {
    // Looked up afresh because the prompt may have been open for a while. A cancelled prompt and a
    // vanished service both count as Refused, which Login does not report to the player.
    games::GamesService* now = Service();
    if (!name || !now) return answered(Status::Refused);
    now->SignIn(*name, [answered, typed = *name](Status s) {
      // A name the service cannot use: ask again and say why; closing the prompt ends it.
      if (s == Status::BadName || s == Status::TooLarge) {
        Log::Warn(std::string("games service: player name refused: ") + StatusName(s));
        // A rejected name of up to 200 bytes is offered again for editing; from 201 bytes the
        // field starts empty.
        return AskName(typed.size() > 200 ? std::string() : typed,
                       s == Status::TooLarge ? "That name is too long" : "That name cannot be used", answered);
      }
      answered(s);
    });
  }, message);
}

bool GameServiceManager::IsLoggedIn() {
  games::GamesService* service = Service();
  return service && service->IsSignedIn();
}

void GameServiceManager::setUnlockAchievement(eTypeAchievement pType) {
  games::GamesService* service = Service();
  if (!service) return;
  const std::string key = AchievementKey(pType);
  const std::string id = Instance ? Instance->strAchievement[static_cast<int>(pType)] : key;
  // The unlock is recorded only after the service confirms it, and under the fixed key rather than
  // the configured id, so changing an id does not lose the record.
  service->UnlockAchievement(id, [key](Status s) {
    if (s == Status::Success) {
      Settings::SetInt(key, 1);
      Log::Info("games service: achievement " + key + " unlocked");
    } else {
      Log::Warn("games service: achievement " + key + " not unlocked: " + StatusName(s));
    }
  });
}

void GameServiceManager::setLeaderboard_Level(int iLevel) {
  games::GamesService* service = Service();
  if (!service) return;
  const std::string board = Instance ? Instance->strLeaderBoard_Level : "LEVEL";
  service->SubmitScore(board, iLevel, [](Status s) {
    Log::Info(s == Status::Success ? "-----------------------> success set LEVEL to Leaderboard"
                                   : "-----------------------> NOT success set LEVEL to Leaderboard");
  });
}

// Login may still be waiting for its answer when the code goes on, so the screen can open before
// the player is signed in. It opens empty and is filled when the rows arrive; Fill receives the
// status as well, including on failure.
void GameServiceManager::callShowLeaderboard_Level() {
  if (!IsLoggedIn()) Login();
  games::GamesService* service = Service();
  if (!service || !LeaderboardScreen::Instance) return;
  const std::string board = Instance ? Instance->strLeaderBoard_Level : "LEVEL";
  LeaderboardScreen::Instance->Open();
  service->LoadLeaderboard(board, LeaderboardScreen::kRows, [](Status s, std::vector<games::LeaderboardEntry> rows) {
    if (s != Status::Success) Log::Warn(std::string("games service: leaderboard: ") + StatusName(s));
    if (LeaderboardScreen::Instance) LeaderboardScreen::Instance->Fill(s, rows);
  });
}

void GameServiceManager::callShowAchievement() {
  if (!IsLoggedIn()) Login();
  games::GamesService* service = Service();
  if (!service || !AchievementsScreen::Instance) return;
  AchievementsScreen::Instance->Open();
  AchievementsScreen::Instance->Refresh();
}

// The first check also guarantees that a service exists, which is why Service() is used below
// without a test.
void GameServiceManager::callSignOut() {
  if (!IsLoggedIn()) return;
  // Signing out signs out, and keeps the next run from signing in again by itself.
  Service()->SignOut();
  Settings::SetInt(KEY_LOGIN, 0);
  Log::Info("games service: signed out");
  if (Instance) Instance->StartCoroutine(Instance->CallEventCheckSignOut());
}

// The half second is real time, and it separates the sign-out from the button update. It runs as a
// coroutine of the live instance, so without one the event is not raised.
Routine GameServiceManager::CallEventCheckSignOut() {
  co_await WaitForSecondsRealtime(0.5f);
  OnAction_CheckBtnOut.Raise();
}

// The picture is replaced only by a successful capture; a failed one leaves the earlier picture in
// place.
void GameServiceManager::CaptureScreen() {
  auto* capture = ServiceRegistry::Get<ScreenCapture>();
  std::optional<ScreenImage> image = capture ? capture->Capture() : std::nullopt;
  if (!image) {
    Log::Warn("games service: the screen could not be captured");
    return;
  }
  mScreenImage = std::move(image);
  Say("Captured screen: " + mScreenImage->ToString());
}

void GameServiceManager::SaveToCloud(const std::string& filename) {
  if (!IsLoggedIn()) return Say("Loggin Failse");
  Log::Info("games service: saving progress to the cloud");
  Say("Saving progress to the cloud...");
  // Must be set before either way of opening a game, since OnOpened reads it to choose between
  // writing and reading. An empty file name lets the player pick or create a game; a given one
  // skips the selection and goes straight to OnOpened.
  mSaving = true;
  if (filename.empty()) return ShowSelectUI("Save game progress", true, true);
  Ref<GameServiceManager> self(this);
  Service()->OpenSavedGame(filename, [self](Status s, games::SavedGameMeta game) {
    if (self) self->OnOpened(s, game);
  });
}

void GameServiceManager::LoadFromCloud() {
  if (!IsLoggedIn()) return Say("Loggin Failse");
  Log::Info("Loading game progress from the cloud.");
  mSaving = false;
  ShowSelectUI("Select saved game to load", false, false);
}

void GameServiceManager::ShowSelectUI(const std::string& title, bool allowCreate, bool allowDelete) {
  Ref<GameServiceManager> self(this);
  // A missing screen is passed on as a failed selection, so the player gets the same error message
  // as for any other failure.
  if (!SavedGameScreen::Instance) return OnSelected(Status::Unavailable, std::nullopt);
  SavedGameScreen::Instance->Show(title, kMaxSavedGamesShown, allowCreate, allowDelete,
                                  [self](Status s, std::optional<games::SavedGameMeta> game) {
                                    if (self) self->OnSelected(s, std::move(game));
                                  });
}

void GameServiceManager::OnSelected(Status status, std::optional<games::SavedGameMeta> game) {
  games::GamesService* service = Service();
  if (status != Status::Success || !game || !service) {
    // Success without a game or a service is turned into Unavailable, so the error text never
    // names success as its reason.
    if (status == Status::Success) status = Status::Unavailable;
    Log::Warn(std::string("games service: selecting a saved game: ") + StatusName(status));
    return Say(std::string("Error selecting save game: ") + StatusName(status));
  }
  Say("opening saved game:  " + game->ToString());
  std::string name = game->name;
  // A game made on the selection screen has no name yet: name it after the moment.
  if (mSaving && name.empty()) name = "save" + std::to_string(UnixMillis());
  Ref<GameServiceManager> self(this);
  service->OpenSavedGame(name, [self](Status s, games::SavedGameMeta opened) {
    if (self) self->OnOpened(s, opened);
  });
}

void GameServiceManager::OnOpened(Status status, const games::SavedGameMeta& game) {
  games::GamesService* service = Service();
  if (status != Status::Success || !service) {
    if (status == Status::Success) status = Status::Unavailable;
    Log::Warn(std::string("games service: opening a saved game: ") + StatusName(status));
    return Say(std::string("Error opening game: ") + StatusName(status));
  }
  Ref<GameServiceManager> self(this);
  if (!mSaving) {
    // The game's data is captured by value because OnLoaded later compares its play time with the
    // local one.
    return service->ReadSavedGame(game, [self, game](Status s, std::vector<uint8_t> data) {
      if (self) self->OnLoaded(s, data, game);
    });
  }
  // A picture captured earlier is used as it is; the screen is captured here only when there is
  // none. If that fails too, the game is saved without a cover.
  if (!mScreenImage) CaptureScreen();
  Say("Saving to " + game.ToString());
  // One byte a character; anything outside 7-bit ASCII becomes '?'.
  const std::string text = Settings::GetString(PlayerUtils::KEY_DATA, "");
  std::vector<uint8_t> bytes;
  bytes.reserve(text.size());
  for (unsigned char c : text) bytes.push_back(c < 0x80 ? c : '?');
  games::SavedGameChange change;
  change.description = "Saved Game at " + Now("%Y-%m-%d %H:%M:%S");
  change.playedMillis = PlayTimeMillis();
  auto* capture = ServiceRegistry::Get<ScreenCapture>();
  if (mScreenImage && capture) change.coverPng = capture->EncodePng(*mScreenImage);
  if (!change.coverPng.empty()) {
    Say("Save image of len " + std::to_string(change.coverPng.size()));
  } else {
    Say("No image avail");
  }
  // Folds the session into the stored total and restarts it, so the time is not counted twice.
  // With 600 stored and 45.5 seconds in the session, the save carries 645500 and Settings gets
  // 645; the half second is dropped. The total holds even if the commit then fails.
  Settings::SetInt(KEY_PLAY_TIME, static_cast<int>(change.playedMillis / 1000));
  sessionSeconds_ = 0.0;
  service->CommitSavedGame(game, bytes, change, [self](Status s, games::SavedGameMeta written) {
    if (self) self->OnWritten(s, written);
  });
}

void GameServiceManager::OnWritten(Status status, const games::SavedGameMeta& game) {
  if (status == Status::Success) return Say("Game " + game.description + " written");
  Say(std::string("Error saving game: ") + StatusName(status));
  Log::Warn(std::string("games service: saving a game: ") + StatusName(status));
}

// Turns the bytes back into text by the same ASCII rule as saving, and checks the result before
// anything is stored. Every failure returns ahead of the first Settings write, so the current
// progress is untouched.
void GameServiceManager::OnLoaded(Status status, const std::vector<uint8_t>& data, const games::SavedGameMeta& game) {
  std::string text;
  if (status == Status::Success) {
    text.reserve(data.size());
    for (uint8_t c : data) text.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    // Only a whole progress list may replace the player's: a damaged, empty or foreign game
    // would otherwise wipe it.
    if (!PlayerUtils::ReadsWhole(text)) status = Status::DamagedData;
  }
  if (status != Status::Success) {
    Say(std::string("Error reading game: ") + StatusName(status));
    Log::Warn(std::string("games service: reading a saved game: ") + StatusName(status) + "; the progress stays");
    return;
  }
  // Keeps a copy of the progress about to be replaced, so it must come before the next line. There
  // is one such copy, and the next successful load overwrites it.
  Settings::SetString(KEY_DATA_BEFORE_LOAD, Settings::GetString(PlayerUtils::KEY_DATA, ""));
  Settings::SetString(PlayerUtils::KEY_DATA, text);
  // The list in memory follows at once, so a win saved before the map rebuilds cannot undo it.
  DataLoader::LoadLevelList();
  // The loaded game's play time counts from here on, so the next save is not outplayed by it.
  if (game.playedMillis > PlayTimeMillis()) {
    // Only a larger play time is taken over. With 100 seconds here and 250000 milliseconds in the
    // loaded game, the total becomes 250 and the session restarts at zero; a smaller value leaves
    // the local time alone.
    Settings::SetInt(KEY_PLAY_TIME, static_cast<int>(game.playedMillis / 1000));
    sessionSeconds_ = 0.0;
  }
  Say(std::string("SaveGameLoaded, success=") + StatusName(status));
}

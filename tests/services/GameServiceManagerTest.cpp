// The games service manager: sign-in, the cloud save and load with their status messages, the
// guard on what a load may replace, our screens, and two data folders sharing saved games.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/backend/headless/Harness.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/ServiceRegistry.h"
#include "platform/input/Input.h"
#include "platform/services/LocalGamesService.h"
#include "platform/services/ScriptedGamesService.h"
#include "platform/store/Settings.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progress/DataLoader.h"
#include "progress/PlayerUtils.h"
#include "scenes/GameScenes.h"
#include "services/AchievementsScreen.h"
#include "services/GameServiceManager.h"
#include "services/LeaderboardScreen.h"
#include "services/SavedGameScreen.h"
#include "services/SignInPrompt.h"

namespace fs = std::filesystem;
using games::Status;

namespace {

// A screen of 4 × 2 pixels whose PNG is four bytes.
struct FakeCapture : ScreenCapture {
  // Counts Capture calls, so a test can tell a fresh capture from the reuse of an image the
  // manager already holds.
  int captures = 0;
  std::optional<ScreenImage> Capture() override {
    ++captures;
    // The pixel buffer matches the stated size at four bytes a pixel: 4 × 2 × 4 = 32.
    return ScreenImage{4, 2, std::vector<uint8_t>(32, 7)};
  }
  std::vector<uint8_t> EncodePng(const ScreenImage&) override { return {'p', 'n', 'g', '!'}; }
};

// A whole progress list of `records` records whose first level has `stars` stars.
std::string Progress(int stars, int records = 5000) {
  // A record is four fields, each closed by a comma: lock flag, stars and two more numbers.
  // Progress(3, 2) gives "False,3,70000,0,True,0,0,2,".
  std::string s = "False," + std::to_string(stars) + ",70000,0,";
  // Starts at 1 because the line above already wrote the first record, so the list holds exactly
  // `records` of them.
  for (int i = 1; i < records; ++i) s += "True,0,0,2,";
  return s;
}

// rfind with position 0 can match only at the very start, so a long string is not searched
// through.
bool StartsWith(const std::string& s, const std::string& p) { return s.rfind(p, 0) == 0; }

// Runs the real manager and screens on a headless harness against a scripted service. SetUp
// registers the fakes, then each test calls Start once it has set whatever the controllers must
// find at startup. Messages the manager announces collect in `said`, which tests clear before the
// step they want to look at.
class GameServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The manager's state and the level list are static and outlive a test, so leftovers from the
    // previous one are wiped here.
    GameServiceManager::isInited = false;
    GameServiceManager::strMes.clear();
    DataLoader::MyData.clear();
    // The fixture keeps its own pointer beside the registry's, which lets a test script failures
    // and read the recorded calls while the manager uses the same object.
    service = std::make_shared<ScriptedGamesService>();
    ServiceRegistry::Provide<games::GamesService>(service);
    capture = std::make_shared<FakeCapture>();
    ServiceRegistry::Provide<ScreenCapture>(capture);
    h = std::make_unique<Harness>();
    Log::SetEcho(false);
  }
  void TearDown() override {
    // The listener captures this fixture, while the event is static, so it has to go before the
    // fixture is destroyed.
    GameServiceManager::OnAction_ShowNotif.Remove(sayListener);
    // The harness goes first, while the services its objects may still use are registered.
    h.reset();
    ServiceRegistry::Clear();
    Log::SetEcho(true);
    GameServiceManager::isInited = false;
  }
  // The persistent controllers, with the manager; `signedIn` as the service starts.
  void Start(bool signedIn = true) {
    // Set before the controllers are added, so that they find this state when they start.
    service->signedIn = signedIn;
    AddPersistentControllers();
    h->Step(1);
    // The event carries no text: the listener copies strMes at the moment it fires. It is added
    // after the first frame, so messages from startup are not in `said`.
    sayListener = GameServiceManager::OnAction_ShowNotif.Add([this] { said.push_back(GameServiceManager::strMes); });
  }
  GameServiceManager* M() { return GameServiceManager::Instance; }
  // Presses and releases at the element's centre with a frame after each, so the input code sees
  // down and up in separate frames. A null element fails the test but returns from this helper
  // only; the caller goes on.
  void Tap(GameObject* element) {
    ASSERT_NE(element, nullptr);
    Vector2 px = element->GetComponent<RectTransform>()->ScreenCenter();
    h->Press(px);
    h->Step(1);
    h->Release(px);
    h->Step(1);
  }
  GameObject* SavedPanel(const std::string& path) {
    return SavedGameScreen::Instance->objPanel->transform.Find("Panel/" + path)->gameObject;
  }

  std::unique_ptr<Harness> h;
  std::shared_ptr<ScriptedGamesService> service;
  std::shared_ptr<FakeCapture> capture;
  std::vector<std::string> said;
  int sayListener = 0;
};

TEST_F(GameServiceTest, SaveAndLoadWhileSignedOutOnlySayLogginFailse) {
  Start(false);
  Settings::SetString("DATA", Progress(1));
  M()->SaveToCloud("Autosaved");
  M()->SaveToCloud("");
  M()->LoadFromCloud();
  // One message for each of the three calls, with or without a name, and the service is not even
  // asked.
  EXPECT_EQ(said, (std::vector<std::string>(3, "Loggin Failse")));
  EXPECT_TRUE(service->calls.empty());
  EXPECT_FALSE(SavedGameScreen::Instance->IsOpen());
  EXPECT_EQ(Settings::GetString("DATA"), Progress(1));
}

TEST_F(GameServiceTest, SavingAutosavedSaysEachStepAndStoresTheProgressBytes) {
  Start();
  Settings::SetString("DATA", "False,3,85200,0,\xc3\xa9");  // a character outside ASCII
  M()->SaveToCloud("Autosaved");
  // All five are there with no frame stepped, because the scripted service answers inside the call
  // unless deferAnswers is set.
  ASSERT_EQ(said.size(), 5u);
  EXPECT_EQ(said[0], "Saving progress to the cloud...");
  EXPECT_EQ(said[1], "Captured screen: ScreenImage(4x2)");
  EXPECT_TRUE(StartsWith(said[2], "Saving to SavedGame(name=Autosaved")) << said[2];
  EXPECT_EQ(said[3], "Save image of len 4");
  EXPECT_TRUE(StartsWith(said[4], "Game Saved Game at ")) << said[4];
  EXPECT_TRUE(said[4].ends_with(" written")) << said[4];
  const auto& g = service->games.at("Autosaved");
  // The last character is two bytes in UTF-8, and each of them is stored as a question mark.
  EXPECT_EQ(std::string(g.contents.begin(), g.contents.end()), "False,3,85200,0,??");  // one byte a character
  EXPECT_EQ(g.cover.size(), 4u);
  // 16 ASCII bytes up to the last comma plus the two question marks make 18.
  EXPECT_EQ(service->calls, (std::vector<std::string>{"open Autosaved", "commit Autosaved 18 bytes with cover"}));

  // The cover is captured once a run.
  said.clear();
  M()->SaveToCloud("Autosaved");
  EXPECT_EQ(capture->captures, 1);
  // One fewer than before: the "Captured screen" message is missing, since the kept image is used
  // again.
  EXPECT_EQ(said.size(), 4u);
  // Without a capture the save goes on without a cover.
  ServiceRegistry::Remove<ScreenCapture>();
  // The kept image has to go as well, or it would still supply the cover with no capture
  // registered.
  M()->mScreenImage.reset();
  said.clear();
  M()->SaveToCloud("Autosaved");
  // With no "Captured screen" message the cover's message moves up from index 3 to 2.
  EXPECT_EQ(said[2], "No image avail");
  EXPECT_TRUE(service->games.at("Autosaved").cover.empty());
}

TEST_F(GameServiceTest, EveryFailureEndsWithItsMessageAndTheProgressAsItWas) {
  Start();
  const std::string before = Progress(2);
  // The cloud copy has 3 stars and the local one 2, so a load that wrongly went through would show
  // in DATA.
  service->PutGame("Autosaved", Progress(3));
  struct Case {
    const char* what;
    std::function<void()> script;
    std::function<void()> run;
    std::string last;
  } cases[] = {
      {"open", [&] { service->openFailure = Status::NotFound; }, [&] { M()->SaveToCloud("Autosaved"); },
       "Error opening game: not_found"},
      {"commit", [&] { service->commitFailure = Status::WriteFailed; }, [&] { M()->SaveToCloud("Autosaved"); },
       "Error saving game: write_failed"},
      {"list", [&] { service->listFailure = Status::FolderMissing; }, [&] { M()->LoadFromCloud(); },
       "Error selecting save game: folder_missing"},
      {"read", [&] { service->readFailure = Status::ReadFailed; },
       [&] {
         M()->LoadFromCloud();
         SavedGameScreen::Instance->OnClickRow(0);
       },
       "Error reading game: read_failed"},
      {"open for a load", [&] { service->openFailure = Status::Unavailable; },
       [&] {
         // Listing works here; the scripted failure is met only when the clicked row's game is
         // opened.
         M()->LoadFromCloud();
         SavedGameScreen::Instance->OnClickRow(0);
       },
       "Error opening game: unavailable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the previous case scripted, so each round has exactly one failure.
    service->openFailure = service->commitFailure = service->listFailure = service->readFailure = std::nullopt;
    Settings::SetString("DATA", before);
    said.clear();
    c.script();
    c.run();
    ASSERT_FALSE(said.empty());
    // Only the last message is compared, because a save announces its earlier steps before it
    // fails.
    EXPECT_EQ(said.back(), c.last);
    EXPECT_EQ(Settings::GetString("DATA"), before);
    EXPECT_FALSE(SavedGameScreen::Instance->IsOpen());
  }
}

TEST_F(GameServiceTest, TheSelectionScreenListsFourAndAllowsCreateAndDeleteOnlyWhenSaving) {
  Start();
  // Six games are more than the four rows, so the list must be cut and has spares to refill from.
  for (int i = 0; i < 6; ++i) service->PutGame("game" + std::to_string(i), Progress(1));
  // An empty name makes the manager ask which game to write, instead of saving straight away.
  M()->SaveToCloud("");
  auto* screen = SavedGameScreen::Instance;
  ASSERT_TRUE(screen->IsOpen());
  EXPECT_EQ(screen->txTitle->text, "Save game progress");
  EXPECT_EQ(screen->listed.size(), 4u);
  EXPECT_TRUE(screen->btnCreate->activeSelf());
  EXPECT_TRUE(screen->rows[0].btnDelete->activeSelf());
  Tap(SavedPanel("Game1/Delete"));  // the second listed game goes
  EXPECT_EQ(service->games.size(), 5u);
  // Five games remain, so the freed row is filled again and the list still shows four.
  EXPECT_EQ(screen->listed.size(), 4u);
  // A new game is named after the moment, and saved.
  said.clear();
  Tap(SavedPanel("Create"));
  EXPECT_FALSE(screen->IsOpen());
  ASSERT_GE(said.size(), 2u);
  // The choice of a new game reaches the manager as a SavedGame with an empty name; the real name
  // is made afterwards.
  EXPECT_EQ(said[0], "opening saved game:  SavedGame(name=, description=, played=0s)");
  ASSERT_EQ(service->games.size(), 6u);
  std::string made;
  // The games put in above start with "game", so the "save" prefix picks out the new one.
  for (const auto& [name, g] : service->games)
    if (StartsWith(name, "save")) made = name;
  ASSERT_GT(made.size(), 4u);
  // From index 4, just past "save", there may be nothing but digits.
  EXPECT_EQ(made.find_first_not_of("0123456789", 4), std::string::npos) << made;
  EXPECT_TRUE(said.back().ends_with(" written"));

  // Loading: neither create nor delete.
  M()->LoadFromCloud();
  EXPECT_EQ(screen->txTitle->text, "Select saved game to load");
  EXPECT_FALSE(screen->btnCreate->activeSelf());
  EXPECT_FALSE(screen->rows[0].btnDelete->activeSelf());
  // Hidden buttons cannot be tapped, so the handlers are called directly: they must refuse by
  // themselves while loading, leaving the screen open and all six games in place.
  screen->OnClickBtn_Create();
  screen->OnClickBtn_Delete(0);
  EXPECT_TRUE(screen->IsOpen());
  EXPECT_EQ(service->games.size(), 6u);
}

TEST_F(GameServiceTest, ClosingTheSelectionScreenReportsClosed) {
  Start();
  service->PutGame("Autosaved", Progress(3));
  Settings::SetString("DATA", Progress(1));
  M()->LoadFromCloud();
  said.clear();
  Tap(SavedPanel("Close"));
  EXPECT_EQ(said, (std::vector<std::string>{"Error selecting save game: closed"}));
  // The back key closes it too.
  M()->SaveToCloud("");
  said.clear();
  h->PressBack();
  // The back key is handled in a frame, so the message comes only after this step.
  h->Step(1);
  EXPECT_EQ(said, (std::vector<std::string>{"Error selecting save game: closed"}));
  EXPECT_EQ(Settings::GetString("DATA"), Progress(1));
}

TEST_F(GameServiceTest, ALoadReplacesDataKeepsTheOldCopyAndTheLevelListFollows) {
  Start();
  const std::string old = Progress(1);
  Settings::SetString("DATA", old);
  Settings::SetInt(DataLoader::KEY_FRISTTIME, 1);
  DataLoader::LoadLevelList();
  // The starting point: without it the 3 stars checked below would not prove that the load changed
  // the list.
  ASSERT_EQ(DataLoader::MyData[0]->Stars, 1);
  service->PutGame("Autosaved", Progress(3), 7'200'000);
  M()->LoadFromCloud();
  said.clear();
  Tap(SavedPanel("Game0"));
  ASSERT_EQ(said.size(), 2u);
  // The 7,200,000 milliseconds put in above are shown as whole seconds, 7200.
  EXPECT_EQ(said[0], "opening saved game:  SavedGame(name=Autosaved, description=put by the test, played=7200s)");
  EXPECT_EQ(said[1], "SaveGameLoaded, success=success");
  EXPECT_EQ(Settings::GetString("DATA"), Progress(3));
  EXPECT_EQ(Settings::GetString(GameServiceManager::KEY_DATA_BEFORE_LOAD), old);
  // The test does not call LoadLevelList again; the load itself must refresh the list in memory.
  EXPECT_EQ(DataLoader::MyData[0]->Stars, 3);
  // The loaded game's play time is ours now, so the next save does not lose to it.
  EXPECT_GE(M()->PlayTimeMillis(), 7'200'000);
}

TEST_F(GameServiceTest, OnlyAWholeProgressListMayReplaceData) {
  Start();
  const std::string kept = Progress(2);
  std::string truncated = Progress(3);
  // The full text is 16 + 4999 × 11 = 55005 characters, so half is 27502. That leaves 2499 whole
  // records and then "True,0,0", a cut in the middle of a record.
  truncated.resize(truncated.size() / 2);
  std::string badFlag = Progress(3);
  // "Maybe" is as long as "False", so the flag is the one thing wrong with this list.
  badFlag.replace(0, 5, "Maybe");
  struct Case {
    const char* what;
    std::string contents;
    bool replaces;
  } cases[] = {
      {"empty", "", false},
      {"foreign text", "<html><body>hello</body></html>", false},
      {"cut short", truncated, false},
      {"unreadable lock flag", badFlag, false},
      {"too many records", Progress(3, 5001), false},
      {"binary", std::string("\x89PNG\r\n\x1a\n\0\0", 10), false},
      {"stars out of range", "False,9,0,0,", false},
      {"the built-in progress", DataLoader::datadefaut, true},
      {"a full list", Progress(3), true},
  };
  // 5000 records are accepted and 5001 refused, which pins the upper limit. The binary case passes
  // its length, 10, because its zero bytes would otherwise end the string early.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Settings::SetString("DATA", kept);
    // A copy left by an earlier accepted case would hide whether this one wrote its own.
    Settings::DeleteKey(GameServiceManager::KEY_DATA_BEFORE_LOAD);
    service->games.clear();
    service->PutGame("Autosaved", c.contents);
    M()->LoadFromCloud();
    said.clear();
    SavedGameScreen::Instance->OnClickRow(0);
    // Accepted or refused, a load says two things: that it is opening the game, and the outcome.
    ASSERT_EQ(said.size(), 2u);
    if (c.replaces) {
      EXPECT_EQ(said[1], "SaveGameLoaded, success=success");
      EXPECT_EQ(Settings::GetString("DATA"), c.contents);
      EXPECT_EQ(Settings::GetString(GameServiceManager::KEY_DATA_BEFORE_LOAD), kept);
    } else {
      EXPECT_EQ(said[1], "Error reading game: damaged_data");
      EXPECT_EQ(Settings::GetString("DATA"), kept);
      // A refused load must not touch the backup either, so the check has to come before the old
      // progress is copied.
      EXPECT_FALSE(Settings::HasKey(GameServiceManager::KEY_DATA_BEFORE_LOAD));
    }
  }
}

TEST_F(GameServiceTest, InitSignsInOnceARunOnlyAfterASuccessfulSignIn) {
  // Stored before Start, because the controllers read it as they come up; 0 means no sign-in is
  // attempted.
  Settings::SetInt(GameServiceManager::KEY_LOGIN, 0);
  Start(false);
  EXPECT_TRUE(service->calls.empty());
  EXPECT_FALSE(GameServiceManager::IsLoggedIn());

  // Clearing the guard stands for a new run of the program.
  GameServiceManager::isInited = false;
  Settings::SetInt(GameServiceManager::KEY_LOGIN, 1);
  GameServiceManager::Init();
  // Nothing follows "signin " because the service has not been told to need a name, so none is
  // asked for.
  EXPECT_EQ(service->calls, (std::vector<std::string>{"activate debug", "signin "}));
  EXPECT_TRUE(GameServiceManager::IsLoggedIn());
  GameServiceManager::Init();  // once a run
  EXPECT_EQ(service->calls.size(), 2u);

  // A refused sign-in stores 0, so the next run does not try by itself.
  service->signedIn = false;
  service->signInAnswer = Status::Unavailable;
  // An explicit Login tries whatever the stored value is, here 1 from the success above, and the
  // refusal overwrites it with 0.
  GameServiceManager::Login();
  EXPECT_EQ(Settings::GetInt(GameServiceManager::KEY_LOGIN), 0);
  EXPECT_EQ(said.back(), "Sign-in failed: unavailable");
}

TEST_F(GameServiceTest, TheFirstSignInAsksForANameAndTheAnswerArrivesInALaterFrame) {
  Start(false);
  service->needsName = true;
  // Answers are now held back until Pump is called, as with a service that replies in a later
  // frame.
  service->deferAnswers = true;
  int checks = 0;
  int id = GameServiceManager::OnAction_CheckBtnOut.Add([&] { ++checks; });
  GameServiceManager::callShowLeaderboard_Level();
  ASSERT_TRUE(SignInPrompt::Instance->IsOpen());
  EXPECT_TRUE(LeaderboardScreen::Instance->IsOpen());  // opened without waiting for the sign-in
  SignInPrompt::Instance->field->text.clear();
  Input::QueueText("Ad\x01");  // the control character never gets in
  h->Step(1);
  // The field holds "Ad": a makes "Ada", two backspaces leave "A", the next a gives "Aa", and the
  // newline confirms it.
  Input::QueueText("a\b\ba\n");
  h->Step(1);
  EXPECT_FALSE(SignInPrompt::Instance->IsOpen());
  EXPECT_EQ(service->calls.back(), "signin Aa");
  EXPECT_EQ(checks, 0);  // not answered yet
  service->Pump();
  EXPECT_EQ(checks, 1);
  EXPECT_TRUE(GameServiceManager::IsLoggedIn());
  EXPECT_EQ(Settings::GetInt(GameServiceManager::KEY_LOGIN), 1);
  // The listener refers to a local variable, so it must be removed before the test returns.
  GameServiceManager::OnAction_CheckBtnOut.Remove(id);
}

TEST_F(GameServiceTest, ANameTheServiceRefusesIsAskedAgainAndCancelGivesUpQuietly) {
  auto local = std::make_shared<LocalGamesService>(h->dataDir() / "games");
  // Takes the scripted service's place before Start, so the controllers meet the local one from
  // the beginning.
  ServiceRegistry::Provide<games::GamesService>(local);
  Start(false);
  GameServiceManager::Login();
  ASSERT_TRUE(SignInPrompt::Instance->IsOpen());
  SignInPrompt::Instance->field->text = "   ";
  SignInPrompt::Instance->OnClickBtn_Ok();
  EXPECT_TRUE(SignInPrompt::Instance->IsOpen());
  EXPECT_EQ(SignInPrompt::Instance->txMessage->text, "That name cannot be used");
  // Setting the text directly skips the typing limit, so the refusal has to come from further
  // down.
  SignInPrompt::Instance->field->text = std::string(10000, 'x');  // pasted past the field's limit
  SignInPrompt::Instance->OnClickBtn_Ok();
  EXPECT_EQ(SignInPrompt::Instance->txMessage->text, "That name is too long");
  SignInPrompt::Instance->OnClickBtn_Cancel();
  EXPECT_FALSE(SignInPrompt::Instance->IsOpen());
  EXPECT_FALSE(GameServiceManager::IsLoggedIn());
  // The default of -1 tells a stored 0 from a key that was not written at all.
  EXPECT_EQ(Settings::GetInt(GameServiceManager::KEY_LOGIN, -1), 0);
  EXPECT_TRUE(said.empty());  // giving up is the player's own choice
}

TEST_F(GameServiceTest, SignOutSignsOutAndTellsThePanelsHalfASecondLater) {
  Start();
  Settings::SetInt(GameServiceManager::KEY_LOGIN, 1);
  int checks = 0;
  int id = GameServiceManager::OnAction_CheckBtnOut.Add([&] { ++checks; });
  GameServiceManager::callSignOut();
  EXPECT_FALSE(GameServiceManager::IsLoggedIn());
  EXPECT_EQ(Settings::GetInt(GameServiceManager::KEY_LOGIN), 0);
  // 0.45 s and then 0.1 s more put the checks on either side of the half second: none at 0.45, one
  // by 0.55.
  h->RunSeconds(0.45f);
  EXPECT_EQ(checks, 0);
  h->RunSeconds(0.1f);
  EXPECT_EQ(checks, 1);
  GameServiceManager::callSignOut();  // signed out already: nothing
  // Longer than the delay, so a second notification would have arrived by now.
  h->RunSeconds(1.f);
  EXPECT_EQ(checks, 1);
  GameServiceManager::OnAction_CheckBtnOut.Remove(id);
}

TEST_F(GameServiceTest, TheAchievementsAndLeaderboardScreensShowWhatTheServiceHolds) {
  Start();
  service->player = "Ada";
  service->unlocked = {{"WIN_LEVEL_10", true}, {"PASS_WORLD_1", true}};
  service->best["LEVEL"] = 512;
  GameServiceManager::callShowAchievement();
  auto* a = AchievementsScreen::Instance;
  ASSERT_TRUE(a->IsOpen());
  EXPECT_TRUE(a->unlocked[static_cast<int>(eTypeAchievement::WIN_LEVEL_10)]);
  EXPECT_TRUE(a->unlocked[static_cast<int>(eTypeAchievement::PASS_WORLD_1)]);
  // Together with the two checks above, this shows that no other achievement is marked.
  EXPECT_EQ(std::count(a->unlocked.begin(), a->unlocked.end(), true), 2);
  EXPECT_EQ(a->rows[7].title->text, "Win level 10");
  EXPECT_EQ(a->rows[7].state->text, "Unlocked");
  // Index 14 is the last of the 15 rows, so the list is filled to its end.
  EXPECT_EQ(a->rows[14].title->text, "Win level 2000");
  EXPECT_EQ(a->rows[14].state->text, "Locked");
  EXPECT_EQ(a->txPlayer->text, "Ada: 2 of 15");
  a->OnClickBtn_Close();

  GameServiceManager::callShowLeaderboard_Level();
  auto* l = LeaderboardScreen::Instance;
  ASSERT_TRUE(l->IsOpen());
  ASSERT_EQ(l->shown.size(), 1u);
  EXPECT_EQ(l->rows[0].rank->text, "1");
  EXPECT_EQ(l->rows[0].name->text, "Ada");
  EXPECT_EQ(l->rows[0].level->text, "512");
  // With a single score, the rows after it must be hidden rather than left empty.
  EXPECT_FALSE(l->rows[1].obj->activeSelf());
}

TEST_F(GameServiceTest, TwoDataFoldersSharingOneSavesFolderCarryTheProgress) {
  const fs::path shared = h->dataDir() / "synced";
  fs::create_directories(shared);
  const fs::path homeData = h->dataDir() / "home", workData = h->dataDir() / "work";
  auto home = std::make_shared<LocalGamesService>(homeData, shared);
  ServiceRegistry::Provide<games::GamesService>(home);
  Start(false);
  // From here settings live in this machine's folder; Close must come before the other machine's
  // is opened.
  Settings::Open(homeData);
  Settings::SetString("DATA", Progress(3));
  Settings::SetInt("one", 1);
  // Signs in on the service directly, which avoids the name prompt. The save below depends on it,
  // since a signed-out save just reports a failed login.
  home->SignIn("Ada", [](Status) {});
  M()->SaveToCloud("Autosaved");
  ASSERT_TRUE(said.back().ends_with(" written")) << said.back();
  Settings::Close();

  // The other machine: its own data folder and settings, the same synced saves folder.
  auto work = std::make_shared<LocalGamesService>(workData, shared);
  ServiceRegistry::Provide<games::GamesService>(work);
  Settings::Open(workData);
  // This machine starts from the built-in progress, so the 3 stars at the end can have come only
  // through the shared folder.
  Settings::SetString("DATA", DataLoader::datadefaut);
  Settings::SetInt("one", 1);
  work->SignIn("Ada", [](Status) {});
  M()->LoadFromCloud();
  ASSERT_EQ(SavedGameScreen::Instance->listed.size(), 1u);
  Tap(SavedPanel("Game0"));
  EXPECT_EQ(said.back(), "SaveGameLoaded, success=success");
  EXPECT_EQ(Settings::GetString("DATA"), Progress(3));
  EXPECT_EQ(DataLoader::MyData[0]->Stars, 3);
  // Each data folder keeps its own database; the saved games are all that the two machines share.
  EXPECT_TRUE(fs::exists(homeData / "games.db"));
  EXPECT_TRUE(fs::exists(workData / "games.db"));
  EXPECT_FALSE(fs::exists(homeData / "saves"));  // the saves went to the shared folder only
  Settings::Close();
}

}  // namespace

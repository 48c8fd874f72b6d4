// The map's settings panel for the games service, on the real world map.
#include <gtest/gtest.h>

#include "platform/backend/headless/Harness.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/ServiceRegistry.h"
#include "platform/res/Resources.h"
#include "platform/services/ScriptedGamesService.h"
#include "platform/store/Settings.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progress/CameraMovement.h"
#include "progress/DataLoader.h"
#include "progress/Map.h"
#include "scenes/GameScenes.h"
#include "services/GameServiceManager.h"
#include "services/LeaderboardScreen.h"
#include "services/SavedGameScreen.h"
#include "services/SignInPrompt.h"
#include "services/SettingMapController.h"

namespace {

// `won` levels won with 2 stars, then the next one open.
std::string Progress(int won) {
  // Each level takes four comma-ended fields. Progress(3) gives levels 1 to 3 "False,2,70000,0,",
  // level 4 "False,0,0,0,", and levels 5 to 5000 "True,0,0,2,".
  std::string s;
  for (int l = 1; l <= 5000; ++l) s += l <= won ? "False,2,70000,0," : l == won + 1 ? "False,0,0,0," : "True,0,0,2,";
  return s;
}

// Loads the map with three levels won and a scripted games service behind it. The tests then work
// the panel by taps and keys, and compare map buttons, stored progress and the service's games.
class SettingMapPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    Resources::SetSearchPath({LUSTRANE_SOURCE_DIR "/resources"});
    // These statics outlive a test, so what an earlier one left is wiped before the map is built.
    DataLoader::MyData.clear();
    DataLoader::m_iCurrentLevel = DataLoader::m_iLastLevelOffline = 0;
    CameraMovement::pStatusMoveFrom = MOVE_FROM_HOME;
    GameServiceManager::isInited = false;
    // The test keeps its own share of the service, so it can set up answers and read the saved
    // games after handing it to the registry.
    service = std::make_shared<ScriptedGamesService>();
    ServiceRegistry::Provide<games::GamesService>(service);
    h = std::make_unique<Harness>();
    Log::SetEcho(false);
    RegisterGameScenes();
    // Progress has to be stored before the scene loads, because the map buttons take their states
    // from it.
    Settings::SetString("DATA", Progress(3));
    Settings::SetInt("one", 1);
    Settings::SetString("FIRST_TIME_OPEN_GAME", "NO");
    h->LoadScene("MapScene");
    // The map is built in steps over several frames. Data may still be null in the first ones, so
    // it is tested before buildStep.
    ASSERT_TRUE(h->RunUntil([] { return DataLoader::Data && DataLoader::Data->buildStep == 5; }, 10.f));
    canvas = GameObject::Find("MapCanvas");
    ASSERT_NE(canvas, nullptr);
    panel = canvas->transform.Find("SettingMapPanel")->gameObject;
    c = panel->GetComponent<SettingMapController>();
  }
  void TearDown() override {
    // The harness goes while the service is still registered, so whatever its teardown runs can
    // still look the service up.
    h.reset();
    ServiceRegistry::Clear();
    Log::SetEcho(true);
    DataLoader::MyData.clear();
  }
  void Tap(GameObject* element) {
    // A fatal assertion in a helper only leaves the helper: the test that called Tap carries on
    // after the failure.
    ASSERT_NE(element, nullptr);
    Vector2 px = element->GetComponent<RectTransform>()->ScreenCenter();
    // Press and release each get a frame, so the tap travels the real input path instead of
    // calling the button's handler.
    h->Press(px);
    h->Step(1);
    h->Release(px);
    h->Step(1);
  }
  // The path is relative to the "Panel" child and must exist, as the result is used without a null
  // check.
  GameObject* In(const std::string& path) { return panel->transform.Find("Panel/" + path)->gameObject; }
  void OpenPanel() { Tap(canvas->transform.Find("TopBar/Settings")->gameObject); }
  // The name carries the stars for a won level, as in "won:2"; the others read "open" or "locked".
  static std::string State(int level) { return DataLoader::Data->ButtonOf(level)->GetComponent<Map>()->StateName(); }

  std::unique_ptr<Harness> h;
  std::shared_ptr<ScriptedGamesService> service;
  GameObject* canvas = nullptr;
  GameObject* panel = nullptr;
  SettingMapController* c = nullptr;
};

TEST_F(SettingMapPanel, TheSignOutButtonShowsExactlyWhileSignedIn) {
  ASSERT_FALSE(panel->activeSelf());
  OpenPanel();
  ASSERT_TRUE(panel->activeSelf());
  EXPECT_FALSE(c->objBtnSignOut->activeSelf());
  EXPECT_TRUE(c->objBtnSignIn->activeSelf());
  Tap(In("SignIn"));
  EXPECT_TRUE(GameServiceManager::IsLoggedIn());
  EXPECT_TRUE(c->objBtnSignOut->activeSelf());  // the sign-in answer told the panel
  EXPECT_FALSE(c->objBtnSignIn->activeSelf());
  Tap(In("SignOut"));
  EXPECT_FALSE(GameServiceManager::IsLoggedIn());
  // Tap has run only two frames since the press, so the old button still shows; the 0.6 s below
  // passes the half second.
  EXPECT_TRUE(c->objBtnSignOut->activeSelf());  // told half a second later
  h->RunSeconds(0.6f);
  EXPECT_FALSE(c->objBtnSignOut->activeSelf());
  Tap(In("Close"));
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(SettingMapPanel, TheBackKeyClosesTheTopmostScreenOnlyAndTheMapStays) {
  OpenPanel();
  service->needsName = true;
  Tap(In("Leaderboard"));  // signed out: the prompt opens over the leaderboard
  ASSERT_TRUE(panel->activeSelf());
  ASSERT_TRUE(SignInPrompt::Instance->IsOpen());
  ASSERT_TRUE(LeaderboardScreen::Instance->IsOpen());
  // Each row is what stays open after one more back press, as prompt, leaderboard, panel. The
  // first press closes just the prompt, the third the panel.
  const bool open[][3] = {{false, true, true}, {false, false, true}, {false, false, false}};
  for (const auto& want : open) {
    // Read afresh before each press, so the comparison holds whether or not the map has a popup of
    // its own.
    const bool mapPopup = CameraMovement::mcamera->isPopup;
    h->PressBack();
    h->Step(1);
    EXPECT_EQ(SignInPrompt::Instance->IsOpen(), want[0]);
    EXPECT_EQ(LeaderboardScreen::Instance->IsOpen(), want[1]);
    EXPECT_EQ(panel->activeSelf(), want[2]);
    EXPECT_EQ(CameraMovement::mcamera->isPopup, mapPopup);  // the map never saw the key
    // One more frame, so that a scene change asked for by the key would have happened before the
    // name is checked.
    h->Step(1);
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "MapScene");
  }
  // With nothing of ours open the back key is the map's again: its popup closes, or home.
  EXPECT_EQ(SettingMapController::Open, nullptr);
  // Whether the map has a popup of its own at this point isn't fixed, so both outcomes of the key
  // are covered.
  const bool mapPopup = CameraMovement::mcamera->isPopup;
  h->PressBack();
  h->Step(2);
  if (mapPopup)
    EXPECT_FALSE(CameraMovement::mcamera->isPopup);
  else
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "HomeScene");
}

TEST_F(SettingMapPanel, AMessageShowsForTwoAndAHalfSecondsAfterTheLatestOne) {
  OpenPanel();
  EXPECT_FALSE(c->ObjNotif->activeSelf());
  Tap(In("Save"));  // signed out
  EXPECT_TRUE(c->ObjNotif->activeSelf());
  EXPECT_EQ(c->txNotif->text, "Loggin Failse");
  h->RunSeconds(2.f);
  Tap(In("Load"));
  h->RunSeconds(1.f);  // 3 s after the first message, 1 s after the latest
  EXPECT_TRUE(c->ObjNotif->activeSelf());
  // Now 2.6 s after the latest message, just past its two and a half. Had the second message not
  // restarted the time, the notice would have gone at 2.5 s, before the check above.
  h->RunSeconds(1.6f);
  EXPECT_FALSE(c->ObjNotif->activeSelf());
  // Closed, the panel hears nothing.
  Tap(In("Close"));
  // Called directly because the panel's buttons can't be tapped while it is closed. Reopening must
  // not bring up the message of this save.
  GameServiceManager::Instance->SaveToCloud("Autosaved");
  OpenPanel();
  EXPECT_FALSE(c->ObjNotif->activeSelf());
}

TEST_F(SettingMapPanel, ALoadedGameReloadsTheMapButtonsAsTheMessageShows) {
  service->signedIn = true;
  service->PutGame("Autosaved", Progress(20));
  OpenPanel();
  EXPECT_EQ(State(10), "locked");
  Tap(In("Load"));
  ASSERT_TRUE(SavedGameScreen::Instance->IsOpen());
  // No frame runs between the click and the checks, so the message and the new button states must
  // be in place when the call returns.
  SavedGameScreen::Instance->OnClickRow(0);
  EXPECT_EQ(c->txNotif->text, "SaveGameLoaded, success=success");
  EXPECT_EQ(State(10), "won:2");
  EXPECT_EQ(State(21), "open");
  // Saving afterwards carries what was loaded.
  Tap(In("Save"));
  const auto& g = service->games.at("Autosaved");
  EXPECT_EQ(std::string(g.contents.begin(), g.contents.end()), Progress(20));
}

TEST_F(SettingMapPanel, ADamagedGameLeavesTheMapAndTheProgressAlone) {
  service->signedIn = true;
  // The first level's four fields are well formed and the second's star count is not a number.
  // Taking over the good part would give level 1 three stars, which the comparison of the whole
  // DATA string would catch.
  service->PutGame("Autosaved", "False,3,100,0,True,zz,0,0,");
  OpenPanel();
  Tap(In("Load"));
  SavedGameScreen::Instance->OnClickRow(0);
  EXPECT_EQ(c->txNotif->text, "Error reading game: damaged_data");
  EXPECT_EQ(State(3), "won:2");
  EXPECT_EQ(State(4), "open");
  EXPECT_EQ(Settings::GetString("DATA"), Progress(3));
}

}  // namespace

// The launch scene's timings, the home screen's buttons and back key, and the info screen's
// help panel and way back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/backend/headless/Harness.h"
#include "platform/device/Device.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/res/Resources.h"
#include "platform/store/Settings.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "progress/CameraMovement.h"
#include "progress/DataLoader.h"
#include "progress/PLayerInfo.h"
#include "scenes/GameScenes.h"
#include "platform/render/Camera.h"
#include "shell/CameraResolution.h"
#include "platform/engine/ServiceRegistry.h"
#include "platform/services/ScriptedGamesService.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiGeometry.h"
#include "services/ControllerServer.h"
#include "services/GameServiceManager.h"
#include "services/UpdateGameController.h"
#include "services/LeaderboardScreen.h"
#include "shell/LoadingSceneScript.h"
#include "shell/MultiResolution.h"
#include "shell/Resolution.h"
#include "shell/MusicController.h"

namespace {

// Drives the real scenes headless: a test loads a scene by name, steps frames, and sends taps
// through Click as screen touches, so layout and hit testing are exercised along with the button
// handlers. The harness is a member and so exists before SetUp runs, and a new one is made for
// each test. Links opened by a button end up in urls.
class ShellScenes : public ::testing::Test {
 protected:
  void SetUp() override {
    Resources::SetSearchPath({LUSTRANE_SOURCE_DIR "/resources"});
    // The level list is static and outlives a test, so it is emptied here and again in TearDown to
    // keep one test's progress out of the next.
    DataLoader::MyData.clear();
    RegisterGameScenes();
    Device::SetUrlOpener([this](const std::string& u) {
      urls.push_back(u);
      return true;
    });
  }
  void TearDown() override { DataLoader::MyData.clear(); }
  // Presses and releases at the centre of the active UI object `name`.
  void Click(const std::string& name) {
    GameObject* o = GameObject::Find(name);
    // A failed ASSERT leaves only this helper, not the calling test, which goes on without the tap
    // having been sent.
    ASSERT_NE(o, nullptr) << name;
    Vector2 px = o->GetComponent<RectTransform>()->ScreenCenter();
    h.Press(px);
    // The frame between press and release lets the UI see the touch down before it sees it lifted.
    h.Step(1);
    h.Release(px);
    h.Step(1);
  }
  Harness h;
  std::vector<std::string> urls;
};

TEST_F(ShellScenes, LaunchSceneRunsItsStepsOnTimeThenLoadsHome) {
  h.LoadScene("LoadingScene");
  auto* s = GameObject::FindObjectOfType<LoadingSceneScript>();
  ASSERT_NE(s, nullptr);
  h.Step(1);
  EXPECT_EQ(s->step, 1);
  // The tolerance leaves room for the little that the first frame has already faded.
  EXPECT_NEAR(s->imgFade->color.a, 1.f, 0.02f);
  h.RunSeconds(1.1f);
  EXPECT_LE(s->imgFade->color.a, 0.f);  // faded in after about a second
  struct Mark { float at; int step; };
  // Steps start 2.5 s, 4.5 s and 5.5 s after the start.
  for (Mark m : {Mark{2.45f, 1}, Mark{2.55f, 2}, Mark{4.45f, 2}, Mark{4.55f, 3}, Mark{5.45f, 3}, Mark{5.55f, 4}}) {
    while (Time::time < m.at) h.Step(1);
    // Each boundary is checked 0.05 s on either side: at 2.45 the step is still 1, at 2.55 it is
    // 2. The marks are compared with Time::time itself, so no frames may be stepped before the
    // scene is loaded.
    EXPECT_EQ(s->step, m.step) << m.at;
  }
  EXPECT_TRUE(s->imgBG->gameObject->activeInHierarchy());
  EXPECT_TRUE(s->imgLoadingBar->gameObject->activeInHierarchy());
  // The bar gains 1/120 a frame; the home screen follows the 120th step.
  const float fill = s->imgLoadingBar->fillAmount;
  // The bar has already moved a little between 5.5 s and the last mark, so the gain is measured
  // from the saved fill rather than from zero: 60 frames of 1/120 make 0.5.
  h.Step(60);
  EXPECT_NEAR(s->imgLoadingBar->fillAmount - fill, 0.5f, 0.01f);
  int frames = 0;
  // The limit of 200 frames keeps the loop from running forever if the home scene never loads; the
  // check after it then fails.
  while (SceneManager::GetActiveSceneName() != "HomeScene" && frames < 200) {
    h.Step(1);
    ++frames;
  }
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "HomeScene");
  // About half of the 120 steps were used by the 60 frames above, which leaves about 60 more. The
  // tolerance of 2 absorbs the frames at either end.
  EXPECT_NEAR(frames, 60, 2);
}

TEST_F(ShellScenes, HomePlayOpensTheLastMapFromHome) {
  struct Case { const char* stored; const char* scene; };
  // The case with nothing stored has to come first, because the key written by a later case stays
  // in the settings for the rest of the loop. A stored name that is no known scene falls back to
  // MapScene.
  for (Case c : {Case{nullptr, "MapScene"}, Case{"MapScene_World4", "MapScene_World4"}, Case{"Nowhere", "MapScene"}}) {
    if (c.stored) Settings::SetString("CUR_MAP_SCENE", c.stored);
    // Starts from a different value, so that the check at the end proves the tap on Play wrote
    // MOVE_FROM_HOME.
    CameraMovement::pStatusMoveFrom = MOVE_FROME_PLAY_NEXT;
    h.LoadScene("HomeScene");
    h.Step(1);
    Click("Play");
    h.Step(1);
    EXPECT_EQ(SceneManager::GetActiveSceneName(), c.scene);
    EXPECT_EQ(CameraMovement::pStatusMoveFrom, MOVE_FROM_HOME);
  }
}

TEST_F(ShellScenes, HomeButtons) {
  h.LoadScene("HomeScene");
  h.Step(1);
  Click("Classic");
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "PlayScene");
  EXPECT_EQ(PLayerInfo::MODE, 0);

  // Classic has left for the play scene, so the home screen is loaded again for the other buttons.
  h.LoadScene("HomeScene");
  h.Step(1);
  Click("HomeCanvas/BottomRow/Music");
  // The stored flag means muted: 1 is off and 0 is on, and 0 is also what a missing key reads as
  // here.
  EXPECT_EQ(Settings::GetInt("MUSIC", 0), 1);
  EXPECT_EQ(GameObject::Find("HomeCanvas/BottomRow/Music/Icon")->GetComponent<Image>()->sprite, "icon_music_off");
  EXPECT_TRUE(MusicController::Music->audiosource->mute);
  Click("HomeCanvas/BottomRow/Sound");
  EXPECT_EQ(Settings::GetInt("SOUND", 0), 1);
  EXPECT_EQ(GameObject::Find("HomeCanvas/BottomRow/Sound/Icon")->GetComponent<Image>()->sprite, "icon_sound_off");
  Click("HomeCanvas/BottomRow/Music");
  EXPECT_EQ(Settings::GetInt("MUSIC", 0), 0);
  EXPECT_FALSE(MusicController::Music->audiosource->mute);

  Click("Rate");
  // Must be an ASSERT, since the next line would index an empty vector if no link had been opened.
  ASSERT_EQ(urls.size(), 1u);
  EXPECT_EQ(urls[0], "market://details?id=com.lustrane.jewels");

  Click("Info");
  h.Step(1);
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "InfoScene");
}

TEST(HomeLeaderboard, OpensTheLevelLeaderboardOfTheGamesService) {
  auto service = std::make_shared<ScriptedGamesService>();
  ServiceRegistry::Provide<games::GamesService>(service);
  // This flag is static and may be left set by an earlier test in the same process; it is cleared
  // before the harness starts so that this test's service is the one taken up.
  GameServiceManager::isInited = false;
  {
    Harness h;
    Resources::SetSearchPath({LUSTRANE_SOURCE_DIR "/resources"});
    RegisterGameScenes();
    h.LoadScene("HomeScene");
    h.Step(2);
    GameObject* b = GameObject::Find("HomeCanvas/BottomRow/Leaderboard");
    ASSERT_NE(b, nullptr);
    Vector2 px = b->GetComponent<RectTransform>()->ScreenCenter();
    h.Press(px);
    h.Step(1);
    h.Release(px);
    h.Step(3);
    ASSERT_NE(LeaderboardScreen::Instance, nullptr);
    EXPECT_TRUE(LeaderboardScreen::Instance->objPanel->activeInHierarchy());
  }
  ServiceRegistry::Clear();
}

TEST_F(ShellScenes, HomeBackKeyQuits) {
  // The quit request is global to the process. It is cleared before and after, because other tests
  // check that no quit was requested.
  Device::ClearQuit();
  h.LoadScene("HomeScene");
  h.Step(1);
  EXPECT_FALSE(Device::QuitRequested());
  h.PressBack();
  h.Step(1);
  EXPECT_TRUE(Device::QuitRequested());
  Device::ClearQuit();
}

TEST_F(ShellScenes, InfoHelpPanelFreezesTheClockAndClosesAfterItsTween) {
  h.LoadScene("InfoScene");
  h.Step(1);
  Click("Help");
  GameObject* help = GameObject::Find("HelpPanel");
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(Time::timeScale, 0.f);
  h.Step(30);
  Click("CloseHelp");
  // The clock runs again as soon as the close button is tapped, while the panel stays active until
  // its closing tween ends, within the 0.45 s below.
  EXPECT_EQ(Time::timeScale, 1.f);
  EXPECT_TRUE(help->activeSelf());
  h.RunSeconds(0.45f);
  EXPECT_FALSE(help->activeSelf());
  // The back key closes the panel first, then leaves for home.
  Click("Help");
  h.PressBack();
  h.Step(1);
  EXPECT_EQ(Time::timeScale, 1.f);
  h.RunSeconds(0.45f);
  EXPECT_FALSE(help->activeSelf());
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "InfoScene");
  // With the panel gone, the same key now leaves the screen.
  h.PressBack();
  h.Step(2);
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "HomeScene");
}

// The cross-promotion buttons of the home and info screens open their own screen's panels,
// filled from the built-in list when no server is set.
TEST_F(ShellScenes, PromotionButtonsOpenTheMoreGamesListAndTheExitPanel) {
  struct Case { const char* scene; const char* canvas; const char* moreGames; const char* exit; };
  for (Case c : {Case{"InfoScene", "InfoCanvas", "InfoCanvas/BottomRow/MoreGames", "InfoCanvas/BottomRow/AdsGame"},
                 Case{"HomeScene", "HomeCanvas", "HomeCanvas/TopRow/MoreGames", "HomeCanvas/TopRow/Power"}}) {
    h.LoadScene(c.scene);
    h.Step(2);
    const std::string canvas = c.canvas;
    // The panels are hidden: found through their canvas.
    Transform* listAt = GameObject::Find(canvas)->transform.Find("MoreGames");
    // On the info screen AdsGame is also the name of a button in the bottom row. The bare name is
    // looked up from the canvas and yields the panel, while the button is reached by its full
    // path.
    Transform* exitAt = GameObject::Find(canvas)->transform.Find("AdsGame");
    ASSERT_NE(listAt, nullptr) << c.scene;
    ASSERT_NE(exitAt, nullptr) << c.scene;
    GameObject* list = listAt->gameObject;
    GameObject* exit = exitAt->gameObject;
    EXPECT_FALSE(list->activeSelf()) << c.scene;
    Click(c.moreGames);
    EXPECT_TRUE(list->activeSelf()) << c.scene;
    // The rows can be looked up by path only now that the list is open and active.
    GameObject* rows = GameObject::Find(canvas + "/MoreGames/Panel/View/Content");
    ASSERT_NE(rows, nullptr) << c.scene;
    EXPECT_EQ(rows->transform.childCount(), 17) << c.scene;
    // The list has to be closed before the exit button is tapped, because an open panel lies over
    // the buttons.
    Click(canvas + "/MoreGames/Panel/Close");
    EXPECT_FALSE(list->activeSelf()) << c.scene;

    EXPECT_FALSE(exit->activeSelf()) << c.scene;
    Click(c.exit);
    EXPECT_TRUE(exit->activeSelf()) << c.scene;
    EXPECT_FALSE(Device::QuitRequested()) << c.scene;  // the panel asks first
  }
}

// The home screen's top row with the update button shown: no button covers another at any
// screen shape, and the panels, opened, lie over every button.
TEST_F(ShellScenes, HomeTopRowKeepsItsButtonsApartUnderThePanels) {
  h.LoadScene("HomeScene");
  h.Step(2);
  ControllerServer::Instance->m_strServerVersion_AND = "1.2";
  ControllerServer::Instance->m_iServerVersionCode_AND = 3;
  // The server's version fields must be filled in before this call, which compares them and shows
  // the update button measured below.
  GameObject::FindObjectOfType<UpdateGameController>()->CheckUpdate();
  // Returns the box of a named object on its canvas. A missing object is reported as a failure and
  // gives an empty rectangle; ASSERT cannot be used in a lambda that returns a value.
  auto rectOf = [](const char* name) {
    GameObject* o = GameObject::Find(name);
    EXPECT_NE(o, nullptr) << name;
    return o ? UiGeometry::Bounds(UiGeometry::BoxOf(*o->GetComponent<RectTransform>(), *Canvas::Of(o))) : UiGeometry::Rect{};
  };
  // The order matters: the loop below skips the pair of UpdateButton and its Badge by their
  // indices 3 and 4.
  const char* buttons[] = {"HomeCanvas/TopRow/Power", "HomeCanvas/TopRow/MoreGames", "HomeCanvas/SettingsCorner/Settings",
                           "HomeCanvas/UpdateCorner/UpdateButton", "HomeCanvas/UpdateCorner/UpdateButton/Badge"};
  for (auto [w, ht] : {std::pair{540, 960}, std::pair{1080, 2340}, std::pair{768, 1024}, std::pair{1280, 720}}) {
    h.SetScreenSize(w, ht);
    // Lets the layout follow the new screen size before anything is measured.
    h.Step(1);
    for (size_t i = 0; i < std::size(buttons); ++i)
      for (size_t j = i + 1; j < std::size(buttons); ++j) {
        if (i == 3 && j == 4) continue;  // the badge sits on its own button
        EXPECT_FALSE(rectOf(buttons[i]).Overlaps(rectOf(buttons[j]))) << buttons[i] << " / " << buttons[j] << " " << w << "x" << ht;
      }
  }
  // Siblings later in the canvas are drawn over earlier ones, so a higher index than every button
  // group puts a panel on top.
  Transform& canvas = GameObject::Find("HomeCanvas")->transform;
  for (const char* panel : {"MoreGames", "AdsGame", "UpdatePopup"})
    for (const char* button : {"TopRow", "SettingsCorner", "UpdateCorner", "BottomRow"})
      EXPECT_GT(canvas.Find(panel)->GetSiblingIndex(), canvas.Find(button)->GetSiblingIndex()) << panel << " / " << button;
}

TEST_F(ShellScenes, InfoBackButtonGoesHome) {
  h.LoadScene("InfoScene");
  h.Step(1);
  Click("Back");
  h.Step(1);
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "HomeScene");
}

}  // namespace

namespace {

// Width scaling against the 480:800 base: Resolution only shrinks, both axes; MultiResolution
// scales x either way when asked.
TEST(ScreenShape, ResolutionAndMultiResolutionScale) {
  struct Case { int w, h; float resolution; float multiX; };
  // The base width is 0.6 of the height. At 600 by 800 it is 480, a ratio of 1.25: Resolution
  // stops at 1 while MultiResolution widens by 1.25. At 400 by 800 both shrink to 400 / 480. At
  // 1920 by 1080 the base is 648.
  const Case cases[] = {
      {600, 800, 1.f, 1.25f},
      {400, 800, 400.f / 480.f, 400.f / 480.f},
      {480, 800, 1.f, 1.f},
      {1920, 1080, 1.f, 1920.f / 648.f},
  };
  for (const Case& c : cases) {
    Harness h({.width = c.w, .height = c.h});
    GameObject* a = GameObject::Create("A");
    a->transform.localScale = {2.f, 3.f, 1.f};
    auto* r = a->AddComponent<Resolution>();
    // Resolution has already scaled the object when AddComponent returns, as no frame is stepped
    // in between.
    EXPECT_NEAR(a->transform.localScale.x, 2.f * c.resolution, 1e-4f) << c.w;
    EXPECT_NEAR(a->transform.localScale.y, 3.f * c.resolution, 1e-4f) << c.w;
    // percentScale keeps the uncapped ratio, so it reads 1.25 at 600 by 800 although the object's
    // scale did not change.
    EXPECT_NEAR(r->percentScale, static_cast<float>(c.w) / (0.6f * static_cast<float>(c.h)), 1e-4f);
    GameObject* b = GameObject::Create("B");
    b->transform.localScale = {2.f, 3.f, 1.f};
    auto* m = b->AddComponent<MultiResolution>();
    EXPECT_EQ(b->transform.localScale.x, 2.f);  // only when called
    m->setScale();
    EXPECT_NEAR(b->transform.localScale.x, 2.f * c.multiX, 1e-3f) << c.w;
    EXPECT_EQ(b->transform.localScale.y, 3.f);
  }
}

// The map camera's height follows the window's shape; other scenes keep theirs.
TEST(ScreenShape, CameraSizeBySceneAndShape) {
  struct Case { const char* scene; int w, h; float size; };
  // The first size is interpolated: 0.5625 lies just past 0.562 on the line from 4.448 down to
  // 4.266 over a width of 0.024, giving about 4.4442. That is further from 4.448 than the
  // tolerance of 0.001, so a plain table lookup would fail.
  const Case cases[] = {
      {"MapScene", 540, 960, 4.448f + (0.5625f - 0.562f) * (4.266f - 4.448f) / 0.024f},
      {"MapScene_World7", 1920, 1080, 3.571f},
      {"MapScene", 1080, 2520, 5.421f},
      {"Other", 540, 960, 5.f},
  };
  for (const Case& c : cases) {
    Harness h({.width = c.w, .height = c.h});
    // A bare scene with only a camera is registered under the case's name, so the name and the
    // window shape alone decide the size.
    SceneManager::Register(c.scene, [] {
      GameObject* cam = GameObject::Create("Main Camera");
      cam->AddComponent<Camera>();
      cam->AddComponent<CameraResolution>();
    });
    h.LoadScene(c.scene);
    ASSERT_NE(Camera::main, nullptr);
    EXPECT_NEAR(Camera::main->orthographicSize, c.size, 1e-3f) << c.scene << " " << c.w;
    // MapScene occurs in two cases with different windows, so the scene state is reset before the
    // next harness is made.
    SceneManager::Reset(false);
  }
}

}  // namespace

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
#include "shell/LoadingSceneScript.h"
#include "shell/MusicController.h"

namespace {

class ShellScenes : public ::testing::Test {
 protected:
  void SetUp() override {
    Resources::SetSearchPath({LUSTRANE_SOURCE_DIR "/resources"});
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
    ASSERT_NE(o, nullptr) << name;
    Vector2 px = o->GetComponent<RectTransform>()->ScreenCenter();
    h.Press(px);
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
  EXPECT_NEAR(s->imgFade->color.a, 1.f, 0.02f);
  h.RunSeconds(1.1f);
  EXPECT_LE(s->imgFade->color.a, 0.f);  // faded in after about a second
  struct Mark { float at; int step; };
  // Steps start 2.5 s, 4.5 s and 5.5 s after the start.
  for (Mark m : {Mark{2.45f, 1}, Mark{2.55f, 2}, Mark{4.45f, 2}, Mark{4.55f, 3}, Mark{5.45f, 3}, Mark{5.55f, 4}}) {
    while (Time::time < m.at) h.Step(1);
    EXPECT_EQ(s->step, m.step) << m.at;
  }
  EXPECT_TRUE(s->imgBG->gameObject->activeInHierarchy());
  EXPECT_TRUE(s->imgLoadingBar->gameObject->activeInHierarchy());
  // The bar gains 1/120 a frame; the home screen follows the 120th step.
  const float fill = s->imgLoadingBar->fillAmount;
  h.Step(60);
  EXPECT_NEAR(s->imgLoadingBar->fillAmount - fill, 0.5f, 0.01f);
  int frames = 0;
  while (SceneManager::GetActiveSceneName() != "HomeScene" && frames < 200) {
    h.Step(1);
    ++frames;
  }
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "HomeScene");
  EXPECT_NEAR(frames, 60, 2);
}

TEST_F(ShellScenes, HomePlayOpensTheLastMapFromHome) {
  struct Case { const char* stored; const char* scene; };
  for (Case c : {Case{nullptr, "MapScene"}, Case{"MapScene_World4", "MapScene_World4"}, Case{"Nowhere", "MapScene"}}) {
    if (c.stored) Settings::SetString("CUR_MAP_SCENE", c.stored);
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

  h.LoadScene("HomeScene");
  h.Step(1);
  Click("HomeCanvas/BottomRow/Music");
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
  ASSERT_EQ(urls.size(), 1u);
  EXPECT_EQ(urls[0], "market://details?id=com.lustrane.jewels");

  Click("Info");
  h.Step(1);
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "InfoScene");
}

TEST_F(ShellScenes, HomeBackKeyQuits) {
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
  h.PressBack();
  h.Step(2);
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "HomeScene");
}

TEST_F(ShellScenes, InfoBackButtonGoesHome) {
  h.LoadScene("InfoScene");
  h.Step(1);
  Click("Back");
  h.Step(1);
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "HomeScene");
}

}  // namespace

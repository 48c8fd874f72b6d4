// Scene changes through the navigation controller, the stored audio switches, and every
// effect and music operation reaching the audio device with its synthesised clip.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "board/EffectSpawner.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/backend/headless/Harness.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/store/Settings.h"
#include "platform/ui/Image.h"
#include "progress/CameraMovement.h"
#include "progress/DataLoader.h"
#include "progress/PLayerInfo.h"
#include "scenes/GameScenes.h"
#include "shell/ButtonActionController.h"
#include "shell/MusicController.h"
#include "platform/audio/ClipBatch.h"
#include "shell/SoundController.h"

namespace {

// Runs a call in its next tick, as a button pressed during a frame would.
class InFrame : public Component {
 public:
  // An empty function means nothing is waiting, so Update does nothing.
  std::function<void()> call;
  void Update() override {
    // The exchange empties the member before the call runs, so later ticks do not repeat it. The
    // callable itself moves into a temporary that lives to the end of the statement, so it stays
    // valid even if the call changes the scene and takes this component with it.
    if (call) std::exchange(call, {})();
  }
};

class Navigation : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each scene adds the persistent controllers again, as a start from any scene would, so every
    // load in these tests also puts the rule of one controller per kind to work.
    for (const char* name : {"Start", "PlayScene", "HomeScene", "MapScene", "MapScene_World3"})
      SceneManager::Register(name, [] { AddPersistentControllers(); });
    h.LoadScene("Start");
    h.Step(1);
    nav = ButtonActionController::Click;
    ASSERT_NE(nav, nullptr);
  }
  void TearDown() override { SceneManager::Reset(false); }
  // Runs `call` inside the next frame; returns the number of frames (that one included) until
  // the active scene is `name`, -1 after 5.
  int FramesUntilAfter(std::function<void()> call, const std::string& name) {
    // The component sits in the scene that is active now and fires in the first step below. A
    // result of 1 therefore means the scene changed within the calling frame, 2 that it changed in
    // the frame after.
    GameObject::Create("Caller")->AddComponent<InFrame>()->call = std::move(call);
    for (int f = 1; f <= 5; ++f) {
      h.Step(1);
      // The name is compared after the step, so a target that is already active gives 1 whatever
      // the call did. Callers must start from a different scene.
      if (SceneManager::GetActiveSceneName() == name) return f;
    }
    return -1;
  }
  Harness h;
  ButtonActionController* nav = nullptr;
};

TEST_F(Navigation, ClassicLoadsAtOnceAndArcadeOneFrameLater) {
  // Stopped beforehand, so the 1 expected below has to come from the scene change.
  Time::timeScale = 0.f;
  Settings::SetInt("classichightscore", 4321);
  EXPECT_EQ(FramesUntilAfter([] { ButtonActionController::Click->ClassicScene(3); }, "PlayScene"), 1);
  EXPECT_EQ(Time::timeScale, 1.f);
  EXPECT_EQ(PLayerInfo::MODE, 0);
  EXPECT_EQ(PLayerInfo::MapPlayer->Level(), 3);
  EXPECT_EQ(PLayerInfo::MapPlayer->HightScore, 4321);

  // PlayScene is still active from the classic half; without leaving it the arcade count would be
  // 1 instead of 2.
  h.LoadScene("Start");
  DataLoader::LoadLevelList();
  Time::timeScale = 0.f;
  EXPECT_EQ(FramesUntilAfter([] { ButtonActionController::Click->ArcadeScene(DataLoader::MyData[11]); }, "PlayScene"), 2);
  EXPECT_EQ(Time::timeScale, 1.f);
  EXPECT_EQ(PLayerInfo::MODE, 1);
  EXPECT_EQ(PLayerInfo::MapPlayer, DataLoader::MyData[11]);  // the list's own record
}

TEST_F(Navigation, SelectMapGoesToTheLastMapOrHome) {
  // Any value other than -1 will do here: it makes the reset to -1 visible.
  CameraMovement::StarPointMoveIndex = 17;
  Time::timeScale = 0.f;
  EXPECT_EQ(FramesUntilAfter([] { ButtonActionController::Click->SelectMap(1); }, "MapScene"), 1);
  EXPECT_EQ(Time::timeScale, 0.f);  // the map runs the clock again itself
  EXPECT_EQ(CameraMovement::StarPointMoveIndex, -1);

  Settings::SetString("CUR_MAP_SCENE", "MapScene_World3");
  EXPECT_EQ(FramesUntilAfter([] { ButtonActionController::Click->SelectMap(1); }, "MapScene_World3"), 1);

  // A stored name that is no world map opens world 1.
  for (const char* bad : {"NoSuchScene", "PlayScene", "MapScene_World11", ""}) {
    Settings::SetString("CUR_MAP_SCENE", bad);
    // The previous round ended in MapScene, so each bad name starts from another scene to make the
    // arrival count.
    h.LoadScene("Start");
    EXPECT_EQ(FramesUntilAfter([] { ButtonActionController::Click->SelectMap(1); }, "MapScene"), 1) << bad;
  }

  CameraMovement::StarPointMoveIndex = 17;
  EXPECT_EQ(FramesUntilAfter([] { ButtonActionController::Click->SelectMap(0); }, "HomeScene"), 1);
  EXPECT_EQ(Time::timeScale, 1.f);
  EXPECT_EQ(CameraMovement::StarPointMoveIndex, -1);
}

TEST_F(Navigation, OneControllerOfEachKindSurvivesSceneLoads) {
  SoundController* sound = SoundController::Sound;
  h.LoadScene("HomeScene");
  h.LoadScene("MapScene");
  h.Step(2);
  EXPECT_EQ(ButtonActionController::Click, nav);
  EXPECT_EQ(SoundController::Sound, sound);
  // The pointer checks above would miss a second controller standing beside the first, so the root
  // objects are counted by name as well.
  int controllers = 0;
  for (GameObject* r : GameObject::Roots()) controllers += r->name == "ButtonActionController";
  EXPECT_EQ(controllers, 1);
}

TEST_F(Navigation, AudioSwitchesFlipTheStoredValues) {
  // With no stored value the first flip gives 1, so a missing key counts as 0. The stored 1 means
  // switched off: a player that wakes with it is muted.
  Settings::DeleteKey("MUSIC");
  Settings::DeleteKey("SOUND");
  nav->BMusic(nullptr);
  // The default of -1 tells a value that was really written from a missing key.
  EXPECT_EQ(Settings::GetInt("MUSIC", -1), 1);
  nav->BMusic(nullptr);
  EXPECT_EQ(Settings::GetInt("MUSIC", -1), 0);

  GameObject* o = GameObject::Create("SoundButton");
  Image* img = o->AddComponent<Image>();
  nav->BSound(img);
  EXPECT_EQ(Settings::GetInt("SOUND", -1), 1);
  // The picture follows the new value: sprite 3 after the flip to 1, sprite 2 after the flip back
  // to 0.
  EXPECT_EQ(img->sprite, nav->ButtonSprite[3]);
  nav->BSound(img);
  EXPECT_EQ(Settings::GetInt("SOUND", -1), 0);
  EXPECT_EQ(img->sprite, nav->ButtonSprite[2]);
}

TEST_F(Navigation, EveryEffectOperationPlaysItsClipOnce) {
  SoundController* s = SoundController::Sound;
  // JewelCrash also has a form that takes the combo; this pointer type picks the one without
  // arguments.
  struct Case { void (SoundController::*op)(); const char* clip; };
  for (Case c : {Case{&SoundController::Click, "click"}, Case{&SoundController::JewelCrash, "jewel_break"},
                 Case{&SoundController::LockCrash, "lock_break"}, Case{&SoundController::IceCrash, "ice_break"},
                 Case{&SoundController::Win, "win"}, Case{&SoundController::Lose, "lose"},
                 Case{&SoundController::StarIn, "star_arrival"}, Case{&SoundController::Fire, "fire"},
                 Case{&SoundController::Gun, "gun"}, Case{&SoundController::Boom, "bomb"}}) {
    // Cleared for each case, so comparing with a list of one entry also shows that the operation
    // made no second call.
    AudioDevice::ClearRecordedCalls();
    (s->*c.op)();
    EXPECT_EQ(AudioDevice::RecordedCalls(), std::vector<std::string>{std::string("oneshot ") + c.clip}) << c.clip;
  }
  s->SoundOFF();
  AudioDevice::ClearRecordedCalls();
  s->Click();
  // Switching the sound off does not drop the call: it still reaches the device, marked as muted.
  ASSERT_EQ(AudioDevice::RecordedCalls().size(), 1u);
  EXPECT_NE(AudioDevice::RecordedCalls()[0].find("muted"), std::string::npos);
  s->SoundON();
}

TEST_F(Navigation, TheBreakChimeClimbsWithTheCombo) {
  struct Case { int combo; const char* clip; };
  // Combos 0 and 1 use the plain clip. From 2 on the suffix is the combo less one, so 4 gives
  // jewel_break_3, and it stops at 10, so 40 gives jewel_break_10 and not 39.
  for (Case c : {Case{0, "jewel_break"}, Case{1, "jewel_break"}, Case{2, "jewel_break_1"}, Case{4, "jewel_break_3"},
                 Case{40, "jewel_break_10"}}) {
    AudioDevice::ClearRecordedCalls();
    SoundController::Sound->JewelCrash(c.combo);
    EXPECT_EQ(AudioDevice::RecordedCalls(), std::vector<std::string>{std::string("oneshot ") + c.clip}) << c.combo;
  }
}

TEST_F(Navigation, MusicPlaysTheMenuAndPlayLoops) {
  MusicController* m = MusicController::Music;
  AudioDevice::ClearRecordedCalls();
  m->BG_menu();
  m->BG_play();
  const auto& calls = AudioDevice::RecordedCalls();
  // Other calls may be recorded around the two starts, so the menu loop is searched for and just
  // the play loop has to come last.
  ASSERT_GE(calls.size(), 2u);
  EXPECT_NE(std::find(calls.begin(), calls.end(), "play music_menu loop"), calls.end());
  EXPECT_EQ(calls.back(), "play music_play loop");
  EXPECT_TRUE(m->audiosource->isPlaying());
  m->MusicOFF();
  EXPECT_TRUE(m->audiosource->mute);
  m->MusicON();
  EXPECT_FALSE(m->audiosource->mute);
}

TEST(AudioStartUp, MusicAskedForBeforeItIsMadeStartsWhenItIsThere) {
  // The desktop makes the clips beside the first frames; the home screen asks for its music
  // at once. (When another test made them already, they are simply there.)
  ClipBatch::background = true;
  Harness h;
  SceneManager::Register("Start", [] { AddPersistentControllers(); });
  h.LoadScene("Start");
  MusicController* m = MusicController::Music;
  AudioDevice::ClearRecordedCalls();
  m->BG_menu();
  // Stepping frames alone takes hardly any real time, so each round also sleeps 5 ms to let the
  // clips get made. The limit of 600 rounds allows at least 3 seconds before the test gives up.
  for (int i = 0; i < 600 && !m->audiosource->isPlaying(); ++i) {
    h.Step(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The flag is static and would otherwise carry over into the tests that run after this one.
  ClipBatch::background = false;
  EXPECT_TRUE(m->audiosource->isPlaying());
  const auto& calls = AudioDevice::RecordedCalls();
  // The request made before the clip was there leads to a single start, not one for each frame
  // spent waiting.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "play music_menu loop"), 1);
  SceneManager::Reset(false);
}

TEST(AudioStartUp, StoredSwitchesMuteThePlayersWhenTheyWake) {
  Harness h;
  // Both values are stored before the scene load that creates the players, since they are read on
  // waking. They differ, so a player reading the other one's key would show up.
  Settings::SetInt("SOUND", 1);
  Settings::SetInt("MUSIC", 0);
  SceneManager::Register("Start", [] { AddPersistentControllers(); });
  h.LoadScene("Start");
  EXPECT_TRUE(SoundController::Sound->audiosource->mute);
  EXPECT_FALSE(MusicController::Music->audiosource->mute);
  SceneManager::Reset(false);
}

}  // namespace

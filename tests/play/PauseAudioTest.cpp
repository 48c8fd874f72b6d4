// The pause screen's music and sound buttons: the same switches as home, map and settings,
// pressed through the real pointer path over the frozen clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../board/BoardFixture.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/store/Settings.h"
#include "platform/ui/Image.h"
#include "play/Timer.h"
#include "shell/ButtonActionController.h"
#include "shell/MusicController.h"
#include "shell/SoundController.h"
#include "shell/SoundMusicButtonControll.h"

namespace {

// Presses the pause panel's music and sound buttons and checks that three things change together:
// the stored setting, the mute flag of the audio source and the icon on the button. A stored 1
// means switched off, 0 switched on. The helpers look the buttons up by name through the current
// Timer on every call, so a level must be open first.
class PauseAudio : public BoardFixture {
 protected:
  GameObject* Button(const std::string& name) {
    return Timer::timer->PauseUI->transform.Find("Panel/" + name)->gameObject;
  }
  const std::string& Icon(const std::string& name) {
    return Button(name)->transform.Find("Icon")->gameObject->GetComponent<Image>()->sprite;
  }
  // The sprites come in pairs: 0 and 1 are music on and off, 2 and 3 are sound on and off.
  static const std::string& Look(int i) { return ButtonActionController::Click->ButtonSprite.at(i); }
};

TEST_F(PauseAudio, TheButtonsShowTheStoredSwitchesAndReallyMuteThePlayers) {
  Open(FullMap());
  Settings::SetInt("MUSIC", 1);  // switched off elsewhere before the pause
  Timer::timer->Pause();
  Step(1);
  ASSERT_NE(Timer::timer->PauseUI->GetComponentInChildren<SoundMusicButtonControll>(), nullptr);
  MusicController* m = MusicController::Music;
  SoundController* s = SoundController::Sound;
  EXPECT_EQ(Icon("Music"), Look(1));
  EXPECT_EQ(Icon("Sound"), Look(2));
  EXPECT_TRUE(m->audiosource->mute);
  EXPECT_FALSE(s->audiosource->mute);

  PressUI(Button("Music"));
  // The fallback of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(Settings::GetInt("MUSIC", -1), 0);
  EXPECT_FALSE(m->audiosource->mute);
  EXPECT_EQ(Icon("Music"), Look(0));

  // Sound off is silent; sound on clicks.
  AudioDevice::ClearRecordedCalls();
  PressUI(Button("Sound"));
  EXPECT_EQ(Settings::GetInt("SOUND", -1), 1);
  EXPECT_TRUE(s->audiosource->mute);
  EXPECT_EQ(Icon("Sound"), Look(3));
  // A click may still be recorded while the sound is off, but its entry then has to say muted.
  for (const std::string& call : AudioDevice::RecordedCalls())
    if (call.rfind("oneshot click", 0) == 0) {
      EXPECT_NE(call.find("muted"), std::string::npos) << call;
    }
  AudioDevice::ClearRecordedCalls();
  PressUI(Button("Sound"));
  EXPECT_FALSE(s->audiosource->mute);
  EXPECT_EQ(Icon("Sound"), Look(2));
  const std::vector<std::string> calls = AudioDevice::RecordedCalls();
  // Whole entries are compared here, so a click marked as muted would not count.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "oneshot click"), calls.end());

  // Still as left at the next pause.
  Timer::timer->Resume();
  Step(1);
  Timer::timer->Pause();
  Step(1);
  EXPECT_EQ(Icon("Music"), Look(0));
  EXPECT_EQ(Icon("Sound"), Look(2));
}

}  // namespace

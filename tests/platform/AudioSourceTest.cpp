// Audio sources as the recording device hears them: play, loop, one-shots, mute, volume, stop.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/backend/headless/Harness.h"
#include "platform/engine/GameObject.h"

namespace {

std::shared_ptr<AudioClip> Clip(const std::string& name, float seconds = 0.5f) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->sampleRate = 1000;
  c->channels = 2;
  // The count covers both channels: the default 0.5 s gives 500 frames times 2, so 1000 zeros, and
  // at 1000 frames a second that is the length the playing tests rely on.
  c->samples.assign(static_cast<size_t>(seconds * 1000.f) * 2, 0);
  return c;
}

using Calls = std::vector<std::string>;

// Records what a backend is asked, to check what reaches it (volumes after mute and master).
class SpyBackend : public AudioBackend {
 public:
  // The log stays the test's own. The spy only borrows the pointer, so no call may reach it once
  // that log is gone.
  explicit SpyBackend(Calls* log) : log_(log) {}
  void Play(int, const std::shared_ptr<AudioClip>& clip, float volume, bool loop) override {
    // std::to_string prints six decimals and the cut keeps four characters, so 0.4 reads "0.40".
    // Digits beyond that are dropped, not rounded.
    log_->push_back("play " + clip->name + " " + std::to_string(volume).substr(0, 4) + (loop ? " loop" : ""));
  }
  void PlayOneShot(int, const std::shared_ptr<AudioClip>& clip, float volume) override {
    log_->push_back("oneshot " + clip->name + " " + std::to_string(volume).substr(0, 4));
  }
  void Stop(int) override { log_->push_back("stop"); }
  void SetVolume(int, float volume) override { log_->push_back("volume " + std::to_string(volume).substr(0, 4)); }
  // Reports each voice as still sounding, so with this backend no clip ends by itself.
  bool IsPlaying(int) const override { return true; }

 private:
  Calls* log_;
};

class AudioSourceTest : public ::testing::Test {
 protected:
  Harness h;
  // The device is reached through static calls, so its state outlives a test and is cleared on
  // both sides of each one.
  void SetUp() override { AudioDevice::Reset(); }
  void TearDown() override {
    AudioDevice::SetBackend(nullptr);
    AudioDevice::Reset();
  }
  AudioSource* MakeSource(const std::string& name = "Music") {
    return GameObject::Create(name)->AddComponent<AudioSource>();
  }
};

TEST_F(AudioSourceTest, PlayLoopOneShotMuteAndStopAreRecorded) {
  AudioSource* src = MakeSource();
  src->clip = Clip("music_play");
  src->loop = true;
  src->Play();
  src->PlayOneShot(Clip("jewel_break"));
  src->PlayOneShot(Clip("click"), 0.5f);
  src->SetMute(true);
  // A muted one-shot is still recorded, marked as muted, unlike what a backend gets to hear.
  src->PlayOneShot(Clip("bomb"));
  src->SetMute(false);
  src->Stop();
  src->Stop();  // already stopped: nothing more
  // A volume is written only where it differs from full, so "click" carries 0.50 and the others
  // carry none.
  EXPECT_EQ(AudioDevice::RecordedCalls(), (Calls{"play music_play loop", "oneshot jewel_break", "oneshot click vol 0.50",
                                                 "volume music_play muted", "oneshot bomb muted", "volume music_play",
                                                 "stop music_play"}));
}

TEST_F(AudioSourceTest, PlainFieldChangesApplyAtTheNextTick) {
  AudioSource* src = MakeSource();
  src->clip = Clip("music_menu");
  src->loop = true;
  src->Play();
  // Writing the field tells the device nothing by itself, whereas SetMute is recorded without a
  // tick. The step below picks the change up.
  src->mute = true;  // as a settings switch sets it
  h.Step(1);
  src->volume = 0.25f;
  src->mute = false;
  h.Step(1);
  // Volume and mute changed together gave a single line in the step before. Nothing has changed
  // since, so this step must add none.
  h.Step(1);
  EXPECT_EQ(AudioDevice::RecordedCalls(),
            (Calls{"play music_menu loop", "volume music_menu muted", "volume music_menu vol 0.25"}));
}

TEST_F(AudioSourceTest, OneClipLastsItsLengthALoopUntilStopped) {
  AudioSource* once = MakeSource("Once");
  once->clip = Clip("win", 0.5f);
  AudioSource* music = MakeSource("Music");
  music->clip = Clip("music_play", 0.5f);
  music->loop = true;
  EXPECT_FALSE(once->isPlaying());
  once->Play();
  music->Play();
  // Twenty steps must fall short of 0.5 s and forty must reach it, so with equal steps each lasts
  // at least 0.0125 s and under 0.025 s.
  h.Step(20);
  EXPECT_TRUE(once->isPlaying());
  h.Step(20);
  EXPECT_FALSE(once->isPlaying()) << "ended after its 0.5 s";
  EXPECT_TRUE(music->isPlaying()) << "a loop goes on";
  music->Stop();
  EXPECT_FALSE(music->isPlaying());
  // Playing again restarts it.
  once->Play();
  EXPECT_TRUE(once->isPlaying());
}

TEST_F(AudioSourceTest, DisablingOrDestroyingStopsAndPlayOnAwakeStarts) {
  AudioSource* src;
  {
    // The fields are filled in while the scope is open. Once it closes, the source is playing
    // without any call to Play.
    ConstructionScope scope;
    src = MakeSource("Menu music");
    src->clip = Clip("music_menu");
    src->loop = true;
    src->playOnAwake = true;
  }
  EXPECT_TRUE(src->isPlaying());
  src->gameObject->SetActive(false);
  EXPECT_FALSE(src->isPlaying());
  src->gameObject->SetActive(true);  // plays again on enable
  EXPECT_TRUE(src->isPlaying());
  Destroy(src->gameObject);
  // The step lets the destroy take effect, which gives the last "stop" below. src must not be used
  // after it.
  h.Step(1);
  EXPECT_EQ(AudioDevice::RecordedCalls(), (Calls{"play music_menu loop", "stop music_menu", "play music_menu loop",
                                                 "stop music_menu"}));
}

TEST_F(AudioSourceTest, NothingToPlayRecordsNothing) {
  AudioSource* src = MakeSource();
  // No clip has been set, so this must neither record a call nor leave the source playing.
  src->Play();
  src->PlayOneShot(nullptr);
  src->Stop();
  EXPECT_TRUE(AudioDevice::RecordedCalls().empty());
  EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioSourceTest, BackendHearsVolumesAfterMuteAndMaster) {
  Calls log;
  AudioDevice::SetBackend(std::make_unique<SpyBackend>(&log));
  AudioDevice::SetMasterVolume(0.5f);
  AudioSource* src = MakeSource();
  src->clip = Clip("music_play");
  src->volume = 0.8f;
  src->loop = true;
  // The backend gets the product of source and master volume: 0.8 * 0.5 = 0.40. The one-shot's own
  // 0.5 then halves that to 0.20.
  src->Play();
  src->PlayOneShot(Clip("gun"), 0.5f);
  src->SetMute(true);
  src->PlayOneShot(Clip("fire"));  // muted: never reaches the backend
  src->Stop();
  EXPECT_EQ(log, (Calls{"play music_play 0.40 loop", "oneshot gun 0.20", "volume 0.00", "stop"}));
  // Voices are the source's own: two sources never share one.
  EXPECT_NE(MakeSource("A")->voice(), MakeSource("B")->voice());
}

}  // namespace

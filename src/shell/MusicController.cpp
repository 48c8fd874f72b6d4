#include "shell/MusicController.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipBatch.h"
#include "platform/audio/Synth.h"
#include "platform/engine/GameObject.h"
#include "platform/store/Settings.h"

namespace {
// Rendered once per run: a later scene's controller (or a test's) reuses them.
const std::vector<std::shared_ptr<AudioClip>>& Loops() {
  static ClipBatch batch([] {
    ClipBatch::Clips v;
    for (const std::string& name : Synth::MusicNames()) v.push_back(std::make_shared<AudioClip>(Synth::Render(name)));
    return v;
  });
  return batch.Ready();
}
}  // namespace

void MusicController::AwakeInstance() {
  if (MusicClips.empty()) MusicClips = Loops();
  if (!audiosource) {
    audiosource = gameObject->AddComponent<AudioSource>();
    audiosource->loop = true;
  }
  // Until the home screen's audio buttons exist, the stored switch is applied here.
  audiosource->mute = Settings::GetInt("MUSIC", 0) == 1;
}

void MusicController::MusicON() {
  if (audiosource) audiosource->mute = false;
}

void MusicController::MusicOFF() {
  if (audiosource) audiosource->mute = true;
}

void MusicController::Update() {
  // Music made in the background starts as soon as it is there.
  if (wanted_ < 0 || !MusicClips.empty() || Loops().empty()) return;
  MusicClips = Loops();
  const int track = wanted_;
  wanted_ = -1;
  track == 0 ? BG_menu() : BG_play();
}

void MusicController::BG_menu() {
  if (MusicClips.empty()) MusicClips = Loops();
  if (MusicClips.empty()) wanted_ = 0;
  if (!audiosource || MusicClips.empty()) return;
  audiosource->clip = MusicClips[0];
  audiosource->Play();
}

void MusicController::BG_play() {
  if (MusicClips.empty()) MusicClips = Loops();
  if (MusicClips.empty()) wanted_ = 1;
  if (!audiosource || MusicClips.size() < 2) return;
  audiosource->clip = MusicClips[1];
  audiosource->Play();
}

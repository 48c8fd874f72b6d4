#include "shell/SoundController.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipBatch.h"
#include "platform/audio/Synth.h"
#include "platform/engine/GameObject.h"
#include "platform/store/Settings.h"

namespace {
// Rendered once per run: a later scene's controller (or a test's) reuses them.
// Effects first, then the combo chimes (entry 0 of those is the plain jewel break).
ClipBatch& Batch() {
  static ClipBatch batch([] {
    ClipBatch::Clips v;
    for (const std::string& name : Synth::SoundNames()) v.push_back(std::make_shared<AudioClip>(Synth::Render(name)));
    const size_t effects = v.size();
    for (int step = 0; step <= Synth::kMaxComboStep; ++step)
      v.push_back(step == 0 && effects > 1 ? v[1] : std::make_shared<AudioClip>(Synth::RenderJewelBreak(step)));
    return v;
  });
  return batch;
}

ClipBatch::Clips EffectClips() {
  const auto& all = Batch().Ready();
  const size_t n = std::min(all.size(), Synth::SoundNames().size());
  return {all.begin(), all.begin() + static_cast<long>(n)};
}

ClipBatch::Clips BreakClips() {
  const auto& all = Batch().Ready();
  const size_t n = std::min(all.size(), Synth::SoundNames().size());
  return {all.begin() + static_cast<long>(n), all.end()};
}
}  // namespace

void SoundController::AwakeInstance() {
  if (SoundClips.empty()) SoundClips = EffectClips();
  if (ComboClips.empty()) ComboClips = BreakClips();
  if (!audiosource) audiosource = gameObject->AddComponent<AudioSource>();
  // Until the home screen's audio buttons exist, the stored switch is applied here.
  audiosource->mute = Settings::GetInt("SOUND", 0) == 1;
}

void SoundController::SoundON() {
  if (audiosource) audiosource->mute = false;
}

void SoundController::SoundOFF() {
  if (audiosource) audiosource->mute = true;
}

void SoundController::PlayClip(int index) {
  if (SoundClips.empty()) {
    SoundClips = EffectClips();
    ComboClips = BreakClips();
  }
  if (!audiosource || index < 0 || index >= static_cast<int>(SoundClips.size())) return;
  audiosource->PlayOneShot(SoundClips[index]);
}

void SoundController::Click() { PlayClip(0); }

void SoundController::JewelCrash() { PlayClip(1); }

void SoundController::JewelCrash(int comboCount) {
  // The break chime climbs with the combo, so a chain is heard as well as seen.
  int step = comboCount - 1;
  if (audiosource && step > 0 && !ComboClips.empty()) {
    audiosource->PlayOneShot(ComboClips[std::min<size_t>(step, ComboClips.size() - 1)]);
    return;
  }
  PlayClip(1);
}

void SoundController::LockCrash() { PlayClip(2); }
void SoundController::IceCrash() { PlayClip(3); }
void SoundController::Win() { PlayClip(4); }
void SoundController::Lose() { PlayClip(5); }
void SoundController::StarIn() { PlayClip(6); }
void SoundController::Fire() { PlayClip(7); }
void SoundController::Gun() { PlayClip(8); }
void SoundController::Boom() { PlayClip(9); }

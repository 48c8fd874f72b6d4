/*
 * Keeps a table of what each voice plays, logs the calls as text and forwards them to a backend
 * when one is installed. The free functions share one State object, reached through S(). Play
 * creates a voice's entry, and Stop, SetVolume and IsPlaying look it up and do nothing for a voice
 * without one. Volumes pass through Audible on their way to the backend, while the log keeps the
 * volume the caller gave.
 */
#include "platform/audio/AudioDevice.h"

#include <cstdio>
#include <unordered_map>

#include "platform/engine/Math.h"
#include "platform/engine/Time.h"

namespace AudioDevice {

namespace {
// What every voice is playing, kept whatever the backend, so a silent run still knows when a
// clip ends (headless voices sound for their clip's length in real time).
struct VoiceState {
  std::shared_ptr<AudioClip> clip;
  bool loop = false;
  // On the Time::realtimeSinceStartup clock, in seconds. Read only without a backend, and ignored
  // for loops.
  double endsAt = 0.0;
};

struct State {
  std::unique_ptr<AudioBackend> backend;
  // An entry outlives the end of its clip; Stop and Reset remove it.
  std::unordered_map<int, VoiceState> voices;
  std::vector<std::string> calls;
  int nextVoice = 1;
  float master = 1.f;
};
// A function-local static is built on first use, so callers don't depend on initialization order
// between source files.
State& S() {
  static State s;
  return s;
}

constexpr size_t kMaxCalls = 4096;

void Record(std::string line) {
  auto& calls = S().calls;
  // Drops the older half in one go, so the costly shift of the vector happens once per 2048 lines
  // rather than on each call.
  if (calls.size() >= kMaxCalls) calls.erase(calls.begin(), calls.begin() + kMaxCalls / 2);
  calls.push_back(std::move(line));
}

std::string Suffix(float volume, bool muted) {
  std::string s;
  // Full volume is left out of the line; 0.5 while muted gives " vol 0.50 muted".
  if (volume != 1.f) {
    char buf[32];
    std::snprintf(buf, sizeof buf, " vol %.2f", static_cast<double>(volume));
    s += buf;
  }
  if (muted) s += " muted";
  return s;
}

float Audible(float volume, bool muted) { return muted ? 0.f : Mathf::Clamp01(volume) * S().master; }

std::string NameOf(const std::shared_ptr<AudioClip>& clip) { return clip ? clip->name : std::string("(none)"); }
}  // namespace

void SetBackend(std::unique_ptr<AudioBackend> backend) { S().backend = std::move(backend); }
bool HasBackend() { return S().backend != nullptr; }
int NewVoice() { return S().nextVoice++; }

void Play(int voice, const std::shared_ptr<AudioClip>& clip, float volume, bool loop, bool muted) {
  if (!clip) return;
  Record("play " + clip->name + (loop ? " loop" : "") + Suffix(volume, muted));
  // Overwrites the voice's earlier entry. A 2-second clip started at 10.0 ends at 12.0.
  S().voices[voice] = {clip, loop, Time::realtimeSinceStartup + clip->Seconds()};
  if (auto& b = S().backend) b->Play(voice, clip, Audible(volume, muted), loop);
}

// One-shots get no table entry, so they affect neither IsPlaying nor a later Stop of the voice.
void PlayOneShot(int voice, const std::shared_ptr<AudioClip>& clip, float volume, bool muted) {
  if (!clip) return;
  Record("oneshot " + NameOf(clip) + Suffix(volume, muted));
  if (muted) return;  // nothing to hear, nothing to pick up later
  if (auto& b = S().backend) b->PlayOneShot(voice, clip, Audible(volume, false));
}

void Stop(int voice) {
  auto it = S().voices.find(voice);
  // A voice without an entry leaves no line in the record either.
  if (it == S().voices.end()) return;
  Record("stop " + NameOf(it->second.clip));
  S().voices.erase(it);
  if (auto& b = S().backend) b->Stop(voice);
}

void SetVolume(int voice, float volume, bool muted) {
  auto it = S().voices.find(voice);
  if (it == S().voices.end()) return;
  Record("volume " + NameOf(it->second.clip) + Suffix(volume, muted));
  if (auto& b = S().backend) b->SetVolume(voice, Audible(volume, muted));
}

bool IsPlaying(int voice) {
  auto it = S().voices.find(voice);
  if (it == S().voices.end()) return false;
  // An installed backend has the final say; the clock below stands in for it otherwise.
  if (auto& b = S().backend) return b->IsPlaying(voice);
  return it->second.loop || Time::realtimeSinceStartup < it->second.endsAt;
}

void SetMasterVolume(float volume) { S().master = Mathf::Clamp01(volume); }
float MasterVolume() { return S().master; }

const std::vector<std::string>& RecordedCalls() { return S().calls; }
void ClearRecordedCalls() { S().calls.clear(); }

// Voices are stopped before the table that lists them is cleared. nextVoice is kept, so ids still
// held by sources are not handed out again.
void Reset() {
  if (auto& b = S().backend)
    for (auto& [voice, st] : S().voices) b->Stop(voice);
  S().voices.clear();
  S().calls.clear();
  S().master = 1.f;
}

}  // namespace AudioDevice

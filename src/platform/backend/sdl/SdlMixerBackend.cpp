/*
 * Plays the engine's clips on SDL2_mixer channels. Play and PlayOneShot get a converted chunk from
 * ChunkOf, which caches by clip address and now and then drops unused entries. Play records its
 * channel both ways, in owner_ by channel and in voiceChannel_ by voice. Nothing here is told when
 * a channel finishes, so the voice methods ask Owns whether the record still holds.
 */
#include "platform/backend/sdl/SdlMixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/Math.h"

namespace {

// Also the size of owner_, which is indexed by channel number.
constexpr int kChannels = 32;
constexpr int kLoopChannels = 2;  // 0 and 1, reserved for looped clips

class MixerBackend : public AudioBackend {
 public:
  MixerBackend(int rate, int channels) : rate_(rate), channels_(channels) {
    Mix_AllocateChannels(kChannels);
    // Mix_PlayChannel with -1 skips reserved channels, so short sounds cannot fill the ones kept
    // for loops.
    Mix_ReserveChannels(kLoopChannels);
    owner_.assign(kChannels, 0);
  }
  ~MixerBackend() override {
    // Playing channels read the chunks' memory, so they are halted before it goes.
    Mix_HaltChannel(-1);
    for (auto& [clip, e] : chunks_) Free(e);
  }

  void Play(int voice, const std::shared_ptr<AudioClip>& clip, float volume, bool loop) override {
    // A voice has at most one recorded channel. Its earlier sound ends even when the new clip is
    // null or empty and nothing starts.
    Stop(voice);
    Mix_Chunk* chunk = ChunkOf(clip);
    if (!chunk) return;
    int channel = loop ? FreeLoopChannel() : -1;
    // The last argument counts repeats: -1 loops without end, 0 plays once. A busy channel asked
    // for by number is cut off and reused.
    channel = Mix_PlayChannel(channel, chunk, loop ? -1 : 0);
    if (channel < 0) {
      Log::Warn(std::string("audio: no channel for ") + clip->name + ": " + Mix_GetError());
      return;
    }
    Mix_Volume(channel, ToMix(volume));
    // Overwrites the earlier owner, whose voiceChannel_ entry then fails Owns.
    owner_[static_cast<size_t>(channel)] = voice;
    voiceChannel_[voice] = {channel, chunk};
  }

  void PlayOneShot(int, const std::shared_ptr<AudioClip>& clip, float volume) override {
    Mix_Chunk* chunk = ChunkOf(clip);
    if (!chunk) return;
    int channel = Mix_PlayChannel(-1, chunk, 0);
    if (channel < 0) return;  // every channel busy: this one is not heard, play goes on
    Mix_Volume(channel, ToMix(volume));
    // Without this, a voice that had used the channel for the same chunk would take the one-shot
    // for its own.
    owner_[static_cast<size_t>(channel)] = 0;
  }

  void Stop(int voice) override {
    auto it = voiceChannel_.find(voice);
    if (it == voiceChannel_.end()) return;
    // A stale entry must not halt a sound that has since taken the channel.
    if (Owns(voice, it->second)) {
      Mix_HaltChannel(it->second.channel);
      owner_[static_cast<size_t>(it->second.channel)] = 0;
    }
    voiceChannel_.erase(it);
  }

  void SetVolume(int voice, float volume) override {
    auto it = voiceChannel_.find(voice);
    if (it != voiceChannel_.end() && Owns(voice, it->second)) Mix_Volume(it->second.channel, ToMix(volume));
  }

  bool IsPlaying(int voice) const override {
    auto it = voiceChannel_.find(voice);
    return it != voiceChannel_.end() && Owns(voice, it->second);
  }

 private:
  struct Entry {
    // Weak, so the cache does not keep clips alive and can tell when an address no longer means
    // the same clip.
    std::weak_ptr<AudioClip> clip;
    Mix_Chunk* chunk = nullptr;
    std::vector<Uint8> pcm;  // the chunk's samples, owned here
  };
  struct Playing {
    int channel = -1;
    Mix_Chunk* chunk = nullptr;
  };

  // MIX_MAX_VOLUME is 128, so 0.5 gives 64, and 0.3 gives 38.4, plus 0.5 cut down to 38.
  static int ToMix(float v) { return static_cast<int>(Mathf::Clamp01(v) * MIX_MAX_VOLUME + 0.5f); }

  // The channel still sounds this voice's chunk (not finished, not taken by another).
  bool Owns(int voice, const Playing& p) const {
    return p.channel >= 0 && owner_[static_cast<size_t>(p.channel)] == voice && Mix_Playing(p.channel) &&
           Mix_GetChunk(p.channel) == p.chunk;
  }

  int FreeLoopChannel() const {
    for (int c = 0; c < kLoopChannels; ++c)
      if (!Mix_Playing(c)) return c;
    return 0;  // both busy: the newest loop wins the first
  }

  // A chunk from Mix_QuickLoad_RAW only points at its samples, so this frees the chunk and leaves
  // pcm to its vector.
  void Free(Entry& e) {
    if (e.chunk) Mix_FreeChunk(e.chunk);
    e.chunk = nullptr;
  }

  // Chunks of clips nobody holds any more, and that no channel plays, are let go.
  void Collect() {
    for (auto it = chunks_.begin(); it != chunks_.end();) {
      bool playing = false;
      for (int c = 0; c < kChannels && !playing; ++c) playing = Mix_Playing(c) && Mix_GetChunk(c) == it->second.chunk;
      if (it->second.clip.expired() && !playing) {
        Free(it->second);
        it = chunks_.erase(it);
      } else {
        ++it;
      }
    }
  }

  Mix_Chunk* ChunkOf(const std::shared_ptr<AudioClip>& clip) {
    if (!clip || clip->samples.empty()) return nullptr;
    if (auto it = chunks_.find(clip.get()); it != chunks_.end()) {
      if (!it->second.clip.expired()) return it->second.chunk;
      Free(it->second);  // the address was reused by a new clip
      chunks_.erase(it);
    }
    // Collect checks the chunks against every channel, so it runs only at each 16th clip that is
    // not in the cache.
    if (++made_ % 16 == 0) Collect();
    Entry e;
    e.clip = clip;
    if (!Convert(*clip, e.pcm)) return nullptr;
    e.chunk = Mix_QuickLoad_RAW(e.pcm.data(), static_cast<Uint32>(e.pcm.size()));
    if (!e.chunk) {
      Log::Warn(std::string("audio: clip ") + clip->name + " not loaded: " + Mix_GetError());
      return nullptr;
    }
    Mix_Chunk* chunk = e.chunk;
    // Moving a vector keeps its buffer, so the chunk's pointer into pcm stays good inside the map.
    chunks_.emplace(clip.get(), std::move(e));
    return chunk;
  }

  // 16-bit interleaved PCM in the clip's format to the device's.
  bool Convert(const AudioClip& clip, std::vector<Uint8>& out) const {
    const size_t bytes = clip.samples.size() * sizeof(int16_t);
    if (clip.sampleRate == rate_ && clip.channels == channels_) {
      out.resize(bytes);
      std::memcpy(out.data(), clip.samples.data(), bytes);
      return true;
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip.channels), clip.sampleRate, AUDIO_S16SYS,
                          static_cast<Uint8>(channels_), rate_) < 0) {
      Log::Warn(std::string("audio: clip ") + clip.name + " cannot be converted: " + SDL_GetError());
      return false;
    }
    cvt.len = static_cast<int>(bytes);
    // SDL converts in place, so the buffer needs room for the largest stage, len times len_mult.
    // From mono to stereo at one rate, 1000 bytes grow to 2000, and len_cvt then holds the final
    // size.
    out.resize(bytes * static_cast<size_t>(cvt.len_mult));
    std::memcpy(out.data(), clip.samples.data(), bytes);
    cvt.buf = out.data();
    if (SDL_ConvertAudio(&cvt) != 0) {
      Log::Warn(std::string("audio: clip ") + clip.name + " cannot be converted: " + SDL_GetError());
      return false;
    }
    out.resize(static_cast<size_t>(cvt.len_cvt));
    return true;
  }

  int rate_;
  int channels_;
  std::unordered_map<const AudioClip*, Entry> chunks_;
  std::unordered_map<int, Playing> voiceChannel_;
  std::vector<int> owner_;  // voice per channel; 0 for one-shots and free channels
  unsigned made_ = 0;
};

}  // namespace

// Both values must be those of the opened device, since clips are converted to them.
void InstallMixerBackend(int sampleRate, int channels) {
  AudioDevice::SetBackend(std::make_unique<MixerBackend>(sampleRate, channels));
}

void RemoveMixerBackend() { AudioDevice::SetBackend(nullptr); }

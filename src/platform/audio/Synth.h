#pragma once
// Makes every sound and music loop of the game at start-up, so no recorded audio ships with it.
// Rendering is deterministic (same name, same samples) and needs no shared state, so clips may
// be rendered on several threads at once.
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

class Synth {
 public:
  static constexpr int kMinSampleRate = 8000;
  static constexpr int kMaxSampleRate = 192000;
  /// Highest combo step with its own pitch; higher steps stay there.
  static constexpr int kMaxComboStep = 10;

  /// Renders a named sound or music loop as a stereo clip. Effects peak near -3 dBFS (the
  /// click a little lower), music near -10 dBFS. An unknown name or a sample rate outside
  /// kMinSampleRate..kMaxSampleRate gives an empty clip that still carries the name.
  static AudioClip Render(std::string_view name, int sampleRate = 44100);

  /// The jewel-break chime raised along a major pentatonic scale, one note per combo step, so a
  /// chain of matches climbs. Step 0 (and below) is the plain "jewel_break".
  static AudioClip RenderJewelBreak(int comboStep, int sampleRate = 44100);

  /// The one-shot effects, in the order of the game's sound table: click, jewel_break,
  /// lock_break, ice_break, win, lose, star_arrival, fire, gun, bomb.
  static std::vector<std::string> SoundNames();

  /// The seamless loops: "music_menu", then "music_play".
  static std::vector<std::string> MusicNames();

  /// True for the names MusicNames() lists: clips meant to be played looped.
  static bool IsMusic(std::string_view name);

  /// Off: Render and RenderJewelBreak give named clips with no samples, for runs that only
  /// record which sounds play (the simulator); nothing is heard, start-up costs nothing.
  /// Default on.
  static void SetRenderSamples(bool on);
  static bool RenderSamples();
};

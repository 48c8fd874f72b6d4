#pragma once
// The desktop game's bot and input recording: both hook the frame's input step, so the bot's
// touches take the same path as the mouse and the recording sees every event as applied.
#include <cstdint>
#include <string>

namespace DesktopPlay {
/// A bot plays from the next frame on; false for an unknown bot name.
bool StartBot(const std::string& name, bool revive);
/// Records every input event by frame from the next frame on, with what the run started from
/// (the play scene of `level`, the stored progress as it is now). False unless the play scene
/// is the one shown: replays start there.
bool StartRecording(uint64_t seed, int level, bool classic);
/// Writes the recording with the end state (after the frame loop); "" or what went wrong.
std::string SaveRecording(const std::string& path);
}  // namespace DesktopPlay

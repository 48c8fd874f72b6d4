#pragma once
// Replays: what a run started from and every input event by frame, plus the end state, as
// one JSON file. A replay played back with the same build reaches the same end state.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/SimSession.h"

struct Replay {
  std::string build = LUSTRANE_VERSION;
  uint64_t seed = 1;
  int level = 1;
  bool classic = false;
  std::string bot;              ///< who played, for the reader ("" a person)
  std::optional<std::string> progress;  ///< the stored "DATA" at the start, when not the built-in one
  std::vector<SimInput> inputs;
  /// Seconds of each frame when they were not all 1/60 s (the desktop game); empty otherwise.
  std::vector<float> frameSeconds;
  int frames = 0;  ///< frames run in all
  nlohmann::json final = nlohmann::json::object();

  nlohmann::json ToJson() const;
  /// Reads a replay; throws std::runtime_error naming the field at fault.
  static Replay FromJson(const nlohmann::json& j);
  /// The replay of a finished session.
  static Replay Of(const SimSession& s, const std::string& bot);
};

/// Writes / reads a replay file; errors as std::runtime_error naming the field ("(file)" for
/// a file that is not regular, too large, not JSON or nested too deep).
void SaveReplay(const Replay& r, const std::string& path);
Replay LoadReplay(const std::string& path);
/// Reads a replay from text, as LoadReplay.
Replay ParseReplayText(const std::string& text);

/// Plays a replay back in a fresh session; returns that session's end state.
nlohmann::json PlayBack(const Replay& r);
/// The keys of two end states that differ ("" when they agree).
std::string FirstDifference(const nlohmann::json& recorded, const nlohmann::json& replayed);

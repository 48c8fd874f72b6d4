#pragma once
// Scenario files: a map, a board, touches, waits and dumps, as one JSON object.
#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

/// A malformed scenario; `field` names where ("steps[3].swipe").
struct ScenarioError : std::runtime_error {
  std::string field;
  ScenarioError(std::string f, const std::string& what) : std::runtime_error(f + ": " + what), field(std::move(f)) {}
};

struct ScenarioStep {
  enum class Kind { Frames, Seconds, Until, Board, Draws, Values, Swipe, Tap, Press, Release, SwipePx, Back, Quit, Button, Dump,
                    TapLevel, DragPx };
  Kind kind = Kind::Frames;
  int frames = 0;
  float seconds = 0.f;
  std::string until;         // "playing", "settled", "win-screen", … "map-ready", "popup-open", "scene:NAME"
  float maxSeconds = 60.f;
  std::vector<std::string> board;  // nine rows, top first
  std::vector<int> draws;
  std::vector<float> values;
  std::array<float, 4> xy{};  // cells (x1, y1, x2, y2) or pixels for swipe_px; tap/press/release use two
  std::string name;           // button object name, or dump label
  std::vector<std::string> prefs;
  int level = 0;              // tap_level
  std::vector<int> buttons;   // a dump's level buttons to report
  /// A dump's expectations: key -> value the dump must hold (an object; empty when none).
  nlohmann::json expect = nlohmann::json::object();
};

struct Scenario {
  std::string mode = "level";  // "level" or "classic"
  /// The scene the run starts in, and how a world map is entered ("home", "play-next",
  /// "switch-next", "switch-per").
  std::string scene = "PlayScene";
  std::string entry = "home";
  int level = 1;
  uint64_t seed = 1;
  std::optional<std::vector<std::string>> map;  // nine rows of seven comma-separated codes
  std::optional<std::string> progress;          // stored "DATA" before the run
  nlohmann::json prefs = nlohmann::json::object();
  std::vector<ScenarioStep> steps;
};

/// The keys of a dump, in order.
const std::vector<std::string>& DumpKeys();
/// The scenes a scenario may start in.
const std::vector<std::string>& ScenarioScenes();
/// The conditions `until` knows ("scene:" stands for "scene:NAME").
const std::vector<std::string>& UntilConditions();
/// Reads a scenario; throws ScenarioError naming the field at fault.
Scenario ParseScenario(const nlohmann::json& doc);
/// Reads a scenario from text (JSON syntax errors and nesting too deep name the field "(file)").
Scenario ParseScenarioText(const std::string& text);
/// Reads a scenario file (a file that is not regular, or too large, names "(file)").
Scenario ReadScenarioFile(const std::string& path);

#pragma once
// Runs a scenario in a fresh session: its steps in order, its dumps as JSON objects, and the
// checks a dump's "expect" states.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/Scenario.h"

class SimSession;

struct ScenarioRun {
  /// The scenario could not run on ("steps[2].board: a jewel on the hole at (0, 0)").
  std::string error;
  /// Expectations that did not hold, and conditions never reached.
  std::vector<std::string> failures;
  std::vector<nlohmann::json> dumps;
};

/// Runs `sc`; each dump is handed to `onDump` as it is made.
ScenarioRun RunScenario(const Scenario& sc, const std::function<void(const nlohmann::json&)>& onDump = {});

/// The dump of the live scene, with the values of `prefs` and the states of the map buttons of
/// `buttons`. Log lines, analytics events and sounds since the previous dump are the caller's
/// to add.
nlohmann::json DumpState(const SimSession& s, const std::string& label, const std::vector<std::string>& prefs,
                         const std::vector<int>& buttons = {});

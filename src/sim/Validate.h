#pragma once
// Level validation: every level of a range played with several seeds by a bot, one level and
// seed per forked worker process (the engine is one global state), results merged in order.
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct ValidateOptions {
  int from = 1, to = 5000;
  int seeds = 4;
  std::string bot = "greedy";
  int jobs = 1;
  std::string out;  ///< JSON file of every result and the per-world summary ("" none)
  int every = 1;    ///< only every n-th level of the range (from, from + n, …)
};

/// One line of the per-world summary.
struct WorldSummary {
  int world = 0, levels = 0, runs = 0, wins = 0, skipped = 0, neverWon = 0, underTwo = 0;
  double medianWinSeconds = 0.0;
  nlohmann::json ToJson() const;
};

/// World of a level: 500 levels a world.
int WorldOf(int level);
/// Summaries of results (objects as PlayResult::ToJson writes them), one per world present.
std::vector<WorldSummary> Summarise(const std::vector<nlohmann::json>& results, int seeds);

/// Runs the validation, prints the per-world table to `out` and progress to `err`; returns
/// 0, or 1 when a level was skipped or never won (or a worker failed).
int Validate(const ValidateOptions& opt, std::ostream& out, std::ostream& err);

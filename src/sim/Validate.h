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
  float think = 0.f;  ///< the bot's thinking time before each swipe, game seconds
  /// Seed k of level L runs as L * 1000 + k, so that one seed no longer hands every level the same
  /// random streams (results of one seed are then correlated across levels). Off: seeds 1 … K.
  bool levelSeeds = false;
  /// Also writes a PNG chart beside `out` (win rate and median winning time per 10 levels).
  bool plot = true;
};

/// Runs and wins of a group of levels.
struct WinCount {
  int runs = 0, wins = 0;
  double Rate() const { return runs ? static_cast<double>(wins) / runs : 0.0; }
};

/// One line of the per-world summary.
struct WorldSummary {
  int world = 0, levels = 0, runs = 0, wins = 0, skipped = 0, neverWon = 0, underTwo = 0, softLocks = 0;
  double medianWinSeconds = 0.0, p90WinSeconds = 0.0;
  /// Share of the wins with under 60 s left on the clock.
  double lateShare = 0.0;
  /// Every tenth level of a world is a hard one, the one after it a breather, the rest ordinary.
  WinCount ordinary, hard, breather;
  /// Share of complete ten-level groups whose hard level was the slowest (-1 when none).
  double hardSlowest = -1.0;
  /// Median winning time of the world's first 50 and last 50 levels (0 when none won).
  double first50Median = 0.0, last50Median = 0.0;
  nlohmann::json ToJson() const;
};

/// 0 ordinary, 1 hard, 2 breather: the level's place in its world's groups of ten.
int LevelKind(int level);

/// World of a level: 500 levels a world.
int WorldOf(int level);
/// Summaries of results (objects as PlayResult::ToJson writes them), one per world present.
std::vector<WorldSummary> Summarise(const std::vector<nlohmann::json>& results, int seeds);
/// Per 10 levels (by level number): first level, runs, win rate, median winning time.
struct DecadePoint {
  int first = 0, runs = 0, wins = 0;
  double medianWinSeconds = 0.0;
};
std::vector<DecadePoint> Decades(const std::vector<nlohmann::json>& results);
/// Writes `png` with gnuplot from a data file and a script beside it; "" or what went wrong.
std::string PlotDecades(const std::vector<DecadePoint>& points, const std::string& png, const std::string& title);

/// Runs the validation, prints the per-world table to `out` and progress to `err`; returns
/// 0, or 1 when a level was skipped or never won (or a worker failed).
int Validate(const ValidateOptions& opt, std::ostream& out, std::ostream& err);

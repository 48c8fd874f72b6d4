#pragma once
// A journey: the game played as a player would, from the launch scene through the home screen,
// the map, the level popup, the play scene and its result screen, back to the map and across
// worlds, only by touches, checking after each level that the marker moved on and the stored
// progress holds the win. One JSON line a level, then a summary.
#include <cstdint>
#include <iosfwd>
#include <string>

struct JourneyOptions {
  int levels = 1;
  int from = 1;  ///< the current level at the start (earlier ones stored as won)
  std::string bot = "greedy";
  uint64_t seed = 1;
  int maxTries = 3;  ///< plays of one level before the journey gives up
  /// With a server: the player signs in to its games service first (as `player`, the sign-in
  /// kept in `dataDir`), so won levels reach its leaderboard. `cloud` "save": the map's
  /// settings panel saves the game after the last level; "load": it loads the saved game
  /// instead of playing, and the journey checks the progress it brought.
  std::string servicesUrl, caFile, player = "Player", dataDir, cloud;
};

/// Runs the journey; 0 when every level was won and every check held, 1 otherwise.
int RunJourney(const JourneyOptions& o, std::ostream& out, std::ostream& err);

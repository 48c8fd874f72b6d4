#pragma once
// Bots that play a level through touches only: they look at the board, choose a swap and
// swipe it, close the panels a player would close, and answer the revive offer.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Math.h"
#include "platform/engine/Random.h"
#include "platform/input/Input.h"
#include "sim/BoardModel.h"

class SimSession;
class GameObject;

class Bot {
 public:
  virtual ~Bot() = default;
  /// The swap to play on this settled board, or false to wait. `refused` lists swaps that
  /// just bumped on this very board.
  virtual bool Choose(const BoardModel& b, const std::vector<BoardModel::Move>& refused, BoardModel::Move& out) = 0;
  /// Whether to press the hint button before this turn (`hintsLeft` as the button shows).
  virtual bool PressHint(int hintsLeft) {
    (void)hintsLeft;
    return false;
  }
  /// A factor of 0.75 ... 1.25 for the thinking time, from the bot's own generator.
  float ThinkJitter() { return rng_.Range(0.75f, 1.25f); }
  /// Seeds the bot's own generator (never the game's).
  void Seed(uint64_t seed) { rng_.Seed(seed * 0x9E3779B97F4A7C15ULL + 0x5bd1e995); }

  /// "hint", "greedy", "random"; nullptr for another name.
  static std::unique_ptr<Bot> Make(const std::string& name);
  static const std::vector<std::string>& Names();

 protected:
  Rng rng_;
};

/// How a greedy bot values the outcome of a swap on this board (higher is better).
double GreedyValue(const BoardModel& b, const BoardModel::Move& m);

/// The result of one play.
struct PlayResult {
  int level = 1;
  bool classic = false;
  uint64_t seed = 1;
  std::string bot;
  bool won = false;
  bool skipped = false;
  bool timedOut = false;
  double seconds = 0.0;  ///< game seconds of play (to the win when won)
  int score = 0;
  int stars = 0;
  int swaps = 0;
  int reshuffles = 0;
  int frames = 0;
  double timeLeft = 0.0;  ///< seconds on the clock at the win
  /// The board sat settled in play with no swap the swap rule accepts for more than 10 s.
  bool softLock = false;
  nlohmann::json ToJson() const;
};

struct PlayOptions {
  bool revive = false;      ///< take the revive offer when a rewarded video is available
  float maxSeconds = 1500;  ///< give up after this much game time
  /// Game seconds a person would think on a settled board before each swipe (jittered).
  float think = 0.f;
  /// When set, the bot plays with the keyboard cursor instead of the pointer: every swap and
  /// button goes through cursor moves and selects sent here (keys, or a controller's buttons).
  /// The keyboard cursor must be installed.
  std::function<void(NavKey)> nav;
};

/// Plays the session's level to its end with `bot`, acting only through touches.
PlayResult PlayLevel(SimSession& s, Bot& bot, const PlayOptions& opt = {});

/// One step of a bot's turn for a frame loop that owns the frames (the desktop game):
/// closes panels, answers the revive offer and, on a settled board, starts a swap.
/// Queues the touches it needs and returns; call it once per frame.
class BotDriver {
 public:
  BotDriver(std::unique_ptr<Bot> bot, bool revive) : bot_(std::move(bot)), revive_(revive) {}
  void Tick();

 private:
  std::unique_ptr<Bot> bot_;
  bool revive_;
  int wait_ = 0;
  bool releasePending_ = false;
  Vector2 release_;
  BoardModel::Move last_{};
  BoardModel lastBoard_;
  BoardModel hintBoard_;
  int lastFrame_ = -1000;
  std::vector<BoardModel::Move> refused_;
};

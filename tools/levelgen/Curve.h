#pragma once
// The difficulty curve: what each level number asks of the designer.
#include <array>
#include <string>

namespace levelgen {

inline constexpr int kLevels = 5000;
inline constexpr int kWorldSize = 500;
inline constexpr int kWorlds = 10;

/// Knobs of the curve. The defaults are the shipped curve; the level simulator tunes them.
struct CurveKnobs {
  double worldStep = 0.06;    // difficulty added per world
  double worldRamp = 0.20;    // difficulty gained from a world's first level to its last
  double waveSize = 0.07;     // height of the slow wave
  int wavePeriod = 30;        // levels per slow wave
  double hardBump = 0.0;      // every tenth level is a hard one (its win rate below sets how) …
  double breatherDip = 0.30;  // … and the level after it an easier one
  int breaksMin = 3;          // layers to clear at difficulty 0 …
  int breaksMax = 58;         // … and at difficulty 1
  int iceMax = 12;            // ice at difficulty 1
  int locksMax = 5;           // locks at difficulty 1
  int locksCap = 6;           // never more locks than this, whatever the theme asks
  int outlineBias = 0;        // added to every world's outline complexity (0 … 5 after it)
  double curveCap = 1.0;      // the ordinary curve's top; a hard level's bump goes above it
  double fixedDifficulty = -1;  // >= 0: every level after the lessons asks for this difficulty (calibration)
  // The win rate a careless player should have (random bot thinking 2 s, one attempt), in %:
  // ordinary levels fall from winOpen at a world's start to winClose at its end; both fall from
  // world 1 to world 10 (straight in log-odds), so each world opens easier than the last one ended.
  double winOpen1 = 99.7, winClose1 = 98.0;    // world 1
  double winOpen10 = 68.0, winClose10 = 50.0;  // world 10
  double winWave = 0.2;     // log-odds of the slow wave
  double winOpening = 4.5;  // log-odds added to a world's first level, fading out over its first 50
  double hardDrop = 26.0;      // points a hard level stands below the curve in world 1 …
  double hardDropLate = 29.0;  // … and from world 6 on (straight between): with fewer wins the
                               // ordinary levels spread wider, so a hard level needs more room …
  double hardFloor = 25.0;     // … never below this
  double breatherWin = 98.0;  // the level after a hard one
};

struct Target {
  double difficulty = 0;  // 0 … 1
  double winRate = 1;     // wanted win rate of a careless player, 0 … 1
  int breaks = 0;         // layers to clear (sum of type - 1)
  int maxType = 2;        // deepest cell type
  int ice = 0;
  int locks = 0;
  int complexity = 0;     // wanted outline complexity, 0 … 5
  int maxComplexity = 0;
  bool iceOnLayers = false;   // ice may cover a layered cell
  bool lockOnLayers = false;  // a lock may sit on a layered cell
  int lockTopRow = 0;         // locks stay at or below this row
  int maxEmptyStart = 0;      // cells allowed to start empty below locks
  std::string stage;          // what the level teaches or mixes
};

/// The target of level 1 … 5000.
Target LevelTarget(int level, const CurveKnobs& knobs);

/// Sets one knob by its field name ("breaksMax"); false for an unknown name.
bool SetKnob(CurveKnobs& knobs, const std::string& name, double value);

/// Name of world 1 … 10's theme.
const char* WorldTheme(int world);

}  // namespace levelgen

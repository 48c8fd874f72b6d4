#pragma once
// How often a careless player wins a board: the random bot thinking 2 s before each swipe, one
// attempt, as measured on every outline of the library.
#include <string>

#include "Board.h"

namespace levelgen {

double Logit(double p);
double Unlogit(double l);

/// Estimated win rate (0 … 1) of the board built on the named outline.
double PredictedWinRate(const std::string& outline, const Board& b);

/// Estimated win rate of the outline with `breaks` layers over `cells` cells and the given blockers.
double PredictedWinRate(const std::string& outline, int cells, int breaks, int ice, int locks);

/// Layers to clear on the outline that bring the estimate nearest `rate`, at most `maxBreaks`.
int BreaksFor(const std::string& outline, int cells, double rate, int ice, int locks, int maxBreaks);

}  // namespace levelgen

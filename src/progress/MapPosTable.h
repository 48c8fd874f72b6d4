#pragma once
// The level-button positions of the ten world maps, read from the "mappos.csv" resource
// (header "level,x,y", then one row per level). A world whose rows are missing or do not read
// gets a plain climbing path of its own instead, with a log line, so its map still works.
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace MapPosTable {

/// Parses the table's text into 5000 positions; `bad` receives the worlds that fell back.
std::vector<Vector2> Parse(const std::string& text, std::vector<int>* bad = nullptr);
/// Reads the shipped table (Parse of the resource; every world falls back when it is missing).
std::vector<Vector2> Load();
/// The fallback position of level 1 … 5000: a zig-zag climbing inside the world's camera limit.
Vector2 Fallback(int level);

}  // namespace MapPosTable

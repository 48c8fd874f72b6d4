#pragma once
// Writes and reads the whole level list as the "DATA" setting. A new instance per save or load.
#include <memory>
#include <string>
#include <vector>

#include "progress/Player.h"

class PlayerUtils {
 public:
  /// The settings key of the stored progress.
  inline static const std::string KEY_DATA = "DATA";
  /// The text being written.
  std::string data;
  /// The text being read, split at commas.
  std::vector<std::string> dataSplit;
  /// The record being built.
  std::shared_ptr<Player> p;

  /// Appends every record's text form to `data` and stores it under "DATA".
  void Save(const PlayerList& Maps);
  /// Reads "DATA" into a new list of 5000 records (a star opens the next level) and sets the
  /// map's current level. A stored field that does not read gives an empty list and leaves the
  /// current level as it was.
  PlayerList Load();
};

#pragma once
// One level's record in the player's progress, and its stored text form.
#include <memory>
#include <string>
#include <vector>

class Player {
 public:
  /// Level number 1 … 5000; read and written through Level().
  int m_iLevel = 0;
  /// The level number as decimal text; the name of the level's map file.
  std::string Name;
  /// The level cannot be opened. Default false.
  bool Locked = false;
  /// Stars earned, 0 (never won) … 3.
  int Stars = 0;
  /// Best score, 0 if never won.
  int HightScore = 0;
  /// Play-scene background number (0 for a fresh record, as classic mode uses).
  int Background = 0;

  /// The level number.
  int Level() const { return m_iLevel; }
  /// Stores the level number and raises the "MAX_UNLOCK" setting to it when lower.
  void Level(int value);
  /// "Locked,Stars,HightScore,Background," with Locked as True/False.
  std::string ToSaveString() const;
  /// The same appended to `out` (a save writes five thousand of them).
  void AppendSaveString(std::string& out) const;
};

/// The level list: the record of level n at index n − 1. Records are shared, so the play
/// scene's current record is the list's own.
using PlayerList = std::vector<std::shared_ptr<Player>>;

#pragma once
// Writes and reads the whole level list as the "DATA" setting. A new instance per save or load.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "progress/Player.h"

class PlayerUtils {
 public:
  /// The settings key of the stored progress.
  inline static const std::string KEY_DATA = "DATA";
  /// A stored text that did not read whole is kept under KEY_UNREAD + "1" … "5" (1 oldest).
  inline static const std::string KEY_UNREAD = "DATA_UNREAD_";
  static constexpr int kKeptUnread = 5;
  static constexpr size_t kKeptUnreadBytes = 1u << 20;
  /// The text being written.
  std::string data;
  /// The text being read, split at commas (views into it; valid while this instance lives).
  /// Left empty when the text is the one the last load read whole: its records are copied.
  std::vector<std::string_view> dataSplit;
  /// The record being built (after a load, the last one).
  std::shared_ptr<Player> p;

  /// Appends every record's text form to `data` and stores it under "DATA".
  void Save(const PlayerList& Maps);
  /// Reads "DATA" record by record into a new list of 5000 records (a star opens the next
  /// level, level 1 is always open) and sets the map's current level. A field that does not
  /// read takes its default, stars and scores out of range are clamped; each is logged, and
  /// the stored text is first kept under a KEY_UNREAD key so a later save cannot lose it.
  PlayerList Load();

  /// Hands back a list that is done with (a simulated run's, at its end). When nothing else
  /// holds any of its records, the next load of the text last read whole rewrites them in
  /// place and returns that list instead of making a new one; otherwise it is just released.
  /// An empty list changes nothing.
  static void GiveBack(PlayerList&& list);

  /// True when text is one whole, well-formed progress list (1 … 5000 records, every field
  /// reads and is in range): the check before an outside copy may replace "DATA".
  static bool ReadsWhole(const std::string& text);

 private:
  std::string read_;  // the text being read
};

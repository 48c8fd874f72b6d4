#pragma once
// One level button on a world map: shows the level's state (locked, open, won with its stars)
// and opens the level popup when tapped without a drag of the map.
#include <memory>

#include "platform/engine/Component.h"
#include "progress/Player.h"

class Map : public Component {
 public:
  /// The level's record.
  std::shared_ptr<Player> map;

  /// Shows the record's state: body look, star slots, hit area.
  void SetMapInfo();
  /// "locked", "open" or "won:N" (tests and dumps).
  std::string StateName() const;

  void OnPointerDown() override;
  void OnPointerUp() override;
};

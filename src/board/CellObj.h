#pragma once
// The component of every cell object: its record, its sprite and effect sprite, layer peeling
// and effect removal.
#include <cstdint>

#include "board/Cell.h"
#include "platform/engine/Component.h"

class CellObj final : public Component {
 public:
  /// The raw map code the cell was built from.
  int32_t CellCode = 0;
  Cell cell;

  /// Shows CellSprite[index] and refreshes the effect sprite.
  void SetSprite(int index);
  /// Called by the "CellChangeSprite" clip where the sprite is to change.
  void SetSpriteEvent();
  /// Effect sprite on the first child (effect >= 1), else the child is hidden.
  void setChilEffectSprite(int effect);
  /// Plays "CellChangeSprite".
  void runAnim();
  /// Peels one layer off a layered cell; the last one counts the level's layered cells down.
  void CelltypeProcess();
  /// Removes a lock, ice or other effect; a jewel standing here checks itself at once.
  void RemoveEffect();
};

#pragma once
// The hint switch: its look follows its state, and a press stores it under "UseHint".
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class Image;

class SpriteToggle : public Component {
 public:
  std::string m_pSpriteOn, m_pSpriteOff;
  /// The state. Default on (hints on when never set).
  bool m_bIsOn = true;
  /// The state the image shows.
  bool m_bOnStatus = true;
  /// The image (this object's own when not set).
  Ref<Image> m_pImage;

  bool bIsOn() const { return m_bIsOn; }

  /// Reads "UseHint" (default 1), writes it back and saves, shows its sprite.
  void Start() override;
  /// Flips, stores and saves.
  void OnButtonClick_Hint();
  /// Flips without storing.
  void ToggleChange();
  /// Shows the sprite of a changed state.
  void Update() override;

 private:
  void Show();
};

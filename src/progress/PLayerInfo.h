#pragma once
// Holder of the play in progress: the mode, the level record and the running score.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "progress/Player.h"

class Text;

class PLayerInfo : public Component {
 public:
  /// The live instance of the play scene.
  inline static PLayerInfo* Info = nullptr;
  /// The level being played: the list's own record in level mode, a fresh one in classic mode.
  /// Level 1 until a level is chosen.
  static std::shared_ptr<Player> MapPlayer;
  /// Values of MODE.
  static constexpr uint8_t MODE_CLASSIC = 0;
  static constexpr uint8_t MODE_LEVEL = 1;
  /// MODE_LEVEL or MODE_CLASSIC. Default MODE_LEVEL.
  inline static uint8_t MODE = MODE_LEVEL;
  /// Copy of MapPlayer's background taken when the play scene starts.
  inline static int BACKGROUND = 0;
  /// Settings key of the best classic score.
  inline static const std::string KEY_CLASSIC_HISCORE = "classichightscore";

  /// The running score of this play.
  int Score = 0;
  /// Text showing the level number.
  Ref<Text> textlv;

  /// A fresh record for classic level `level`: its number as the name, the best classic score.
  static std::shared_ptr<Player> ClassicRecord(int level);

  /// Registers the instance and copies the background number.
  void Awake() override;
  /// Score 0, and the level label gets the level.
  void Start() override;
  void OnDestroy() override;
};

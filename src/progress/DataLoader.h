#pragma once
// The world map's level list and current level, kept for the whole run. The map's button
// building belongs to the world-map scene.
#include <string>

#include "platform/engine/Component.h"
#include "progress/Player.h"

class DataLoader : public Component {
 public:
  /// The live instance of a map scene.
  inline static DataLoader* Data = nullptr;
  /// The level list: empty until first loaded, then 5000 records.
  inline static PlayerList MyData;
  /// The highest open level without stars; 5000 when every level is won.
  inline static int m_iCurrentLevel = 0;
  /// Set with m_iCurrentLevel by a load; world switching changes it.
  inline static int m_iLastLevelOffline = 0;
  /// Level and switch buttons answer taps only while true.
  inline static bool enableclick = false;
  inline static const std::string KEY_DATA = "DATA";
  /// Int setting, 0 until the built-in progress has been stored.
  inline static const std::string KEY_FRISTTIME = "one";
  /// Seconds of a marker move.
  static constexpr float STARMOVE_TIME = 1.5f;
  /// The built-in progress of a first run: 2000 records, 22001 characters.
  static const std::string datadefaut;

  void Awake() override;
  void OnDestroy() override;

  /// Stores the built-in progress on a first run, then loads the list into MyData (see
  /// PlayerUtils::Load for a stored text that does not read whole).
  static void LoadLevelList();
};

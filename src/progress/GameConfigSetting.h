#pragma once
// The game's configuration holder, surviving scene loads: app texts, rate and ad thresholds,
// and the count of levels finished in this run.
#include <string>

#include "platform/engine/Component.h"

class GameConfigSetting : public Component {
 public:
  /// The one live instance.
  inline static GameConfigSetting* instance = nullptr;
  /// App name and version texts (settings of the game).
  std::string strAppName = "Lustrane";
  std::string strAppVersion_AND = "1.0";
  std::string strPackageID_AND = "com.lustrane.jewels";
  /// Rate-prompt settings (remote values replace them once fetched).
  bool bMapScene_Show_MenuRate = true;
  int iMapScene_Show_Model = 1;
  int iMapScene_ShowRate_TimeNumber = 8;
  int iMinLevel_ShowRate = 10;
  int iMax_RateCount = 5;
  /// Lowest "MAX_UNLOCK" at which ads show.
  int iMinLevel_ShowAds = 4;
  /// Levels finished in this run. Default 0.
  int m_iNumLevelPlayed = 0;

  /// Keeps the first copy across scene loads; later copies remove themselves.
  void Awake() override;
  void OnDestroy() override;
};

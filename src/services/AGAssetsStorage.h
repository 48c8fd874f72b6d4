#pragma once
// Prepared entries of the exit panel's pool: the other apps with "ads_power" > 0. Rebuilt at every launch by ControllerServer; an entry stays
// empty until its picture download has finished.
#include <string>
#include <vector>

#include "platform/engine/SingletonComponent.h"

struct AGAppItemInfo {
  /// Wide picture sprite ("" until its download has finished).
  std::string spriteSS;
  std::string strName, strPack;
};

class AGAssetsStorage : public SingletonComponent<AGAssetsStorage> {
 public:
  /// The one live instance (surviving scene loads).
  inline static AGAssetsStorage*& Instance = live;
  std::vector<AGAppItemInfo> m_pStructItem;
  /// The pool was made in this run. Default false.
  bool m_bPrepared = false;
};

#pragma once
// Prepared entries of the result-screen panel's pool: the other apps with "ads_native" > 0. Rebuilt at every launch by ControllerServer; an entry stays
// empty until its picture download has finished.
#include <string>
#include <vector>

#include "platform/engine/SingletonComponent.h"

struct NAVAppItemInfo {
  /// Wide picture sprite ("" until its download has finished).
  std::string spriteSS;
  std::string strName, strPack;
};

class NAVAssetsStorage : public SingletonComponent<NAVAssetsStorage> {
 public:
  /// The one live instance (surviving scene loads).
  inline static NAVAssetsStorage*& Instance = live;
  std::vector<NAVAppItemInfo> m_pStructItem;
  /// The pool was made in this run. Default false.
  bool m_bPrepared = false;
};

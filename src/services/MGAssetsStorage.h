#pragma once
// Prepared entries of the more-games list: one entry per list entry, this game included. Rebuilt at every launch by ControllerServer; an entry stays
// empty until its picture download has finished.
#include <string>
#include <vector>

#include "platform/engine/SingletonComponent.h"

struct MGAppItemInfo {
  /// Icon sprite ("" until its download has finished).
  std::string spriteIcon;
  std::string strName, strDescription, strPack;
};

class MGAssetsStorage : public SingletonComponent<MGAssetsStorage> {
 public:
  /// The one live instance (surviving scene loads).
  inline static MGAssetsStorage*& Instance = live;
  std::vector<MGAppItemInfo> m_pStructItem;
  /// The pool was made in this run. Default false.
  bool m_bPrepared = false;
};

#pragma once
// One row of the more-games list: icon, name ("App Name Loading..." until its entry is
// prepared), description, and the store page of its package when tapped.
#include <string>

#include "platform/engine/Component.h"

class Image;
class Text;

class MGItemManager : public Component {
 public:
  Ref<Image> m_ImgIcon;
  Ref<Text> m_txName, m_txDescription;
  /// Default "".
  std::string m_strPackage;

  /// Fills the row (`iIndex` is not used).
  void SetItemInfo(int iIndex, const std::string& icon, const std::string& name, const std::string& description,
                   const std::string& package);
  /// Opens the store page of the row's package.
  void OnClickItem();
};

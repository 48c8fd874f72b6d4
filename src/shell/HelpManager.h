#pragma once
// The paged help viewer: one page at a time, dots showing which, paging round at either end.
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

class Image;
class Toggle;

class HelpManager : public Component {
 public:
  /// The image that shows the current page's picture, and the pictures.
  Ref<Image> ImgGUI;
  std::vector<std::string> arrSpriteGUI;
  /// One dot a page.
  std::vector<Ref<Toggle>> arrObjShowCurPage;
  /// Each page's own art and words, shown with its picture (may be empty).
  std::vector<Ref<GameObject>> arrObjPage;
  /// The page shown.
  int curNum = 0;

  /// Shows page 0 when there is one.
  void Start() override;
  /// The next page, the first after the last; nothing with fewer than two pages.
  void OnClickButton_Next();
  /// The previous page, the last before the first.
  void OnClickButton_Pre();
  int PageCount() const;

 private:
  void ShowPage(int index);
};

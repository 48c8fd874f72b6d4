/*
 * Pages through help by keeping curNum and letting ShowPage() bring the picture, page objects and
 * dots in line with it. Pictures and page objects are separate lists that may differ in length, so
 * the longer one sets the page count and ShowPage() checks the index against each list.
 */
#include "shell/HelpManager.h"

#include <algorithm>

#include "platform/ui/Image.h"
#include "platform/ui/Toggle.h"

int HelpManager::PageCount() const {
  return static_cast<int>(std::max(arrSpriteGUI.size(), arrObjPage.size()));
}

void HelpManager::Start() {
  if (PageCount() >= 1) ShowPage(0);
}

void HelpManager::OnClickButton_Next() {
  const int n = PageCount();
  if (n < 2) return;
  ShowPage((curNum + 1) % n);
}

void HelpManager::OnClickButton_Pre() {
  const int n = PageCount();
  if (n < 2) return;
  // Adding n first keeps the remainder from going negative: on page 0 of 4, (0 + 4 - 1) % 4 gives
  // 3.
  ShowPage((curNum + n - 1) % n);
}

void HelpManager::ShowPage(int index) {
  curNum = index;
  if (ImgGUI && index < static_cast<int>(arrSpriteGUI.size())) ImgGUI->sprite = arrSpriteGUI[index];
  for (int i = 0; i < static_cast<int>(arrObjPage.size()); ++i)
    if (arrObjPage[i]) arrObjPage[i]->SetActive(i == index);
  if (index < static_cast<int>(arrObjShowCurPage.size()) && arrObjShowCurPage[index])
    arrObjShowCurPage[index]->SetIsOn(true);
  // Dots work as a group: one on.
  for (int i = 0; i < static_cast<int>(arrObjShowCurPage.size()); ++i)
    if (i != index && arrObjShowCurPage[i]) arrObjShowCurPage[i]->SetIsOnWithoutNotify(false);
}

#pragma once
// The map's automatic rate popup: its texts in the player's language, and its three answers.
// Rating always opens the store page here and counts the press.
#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class Text;

class RatePopupController : public Component {
 public:
  /// Raised after every answer. Default: does nothing.
  inline static std::function<void()> OnOpenLevelPopup = [] {};
  /// The position NextLanguage reads next (then raises). Starts at 0.
  inline static int m_iTestLanguage = 0;

  Ref<Text> txtTitle, txtContent, txtNo, txtDislike, txtRate;

  /// Shows the current texts.
  void Start() override;
  void SetTexts();

  /// Store page, "RATE_COUNT" + 1, the design event, close, OnOpenLevelPopup.
  void OnClickBtn_Rate();
  /// Close, OnOpenLevelPopup.
  void OnClickBtn_No();
  void OnClickBtn_Dislike();

  /// Test aids: the texts of "values-" + code, or the next language of the fixed cycle.
  void ChangeLanguageForTest(const std::string& code);
  void NextLanguage();
  /// The suffix the cycle gives at a position ("" for the default file).
  static std::string TestLanguageSuffix(int position);

 private:
  void CloseAndNotify();
};

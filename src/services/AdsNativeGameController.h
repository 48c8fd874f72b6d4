#pragma once
// The small promoted-app panel on the result screens: picks an app from the result-screen
// pool each time it is enabled.
#include <string>

#include "platform/engine/Component.h"

class Image;
class Text;

class AdsNativeGameController : public Component {
 public:
  /// The first copy.
  inline static AdsNativeGameController* Instance = nullptr;
  Ref<Image> m_ImgSS;
  Ref<Text> txText;
  std::string m_strName, m_strPackName;

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;
  void OpenAdsGame();
  void OnClickBtn_Yes();
  void OnClickBtn_No();
  /// Only the click sound: hiding the panel is the screen's business.
  void OnClickBtn_Close();
  /// Nothing (the result screens call it when they close).
  void DisableAdsGame() {}
};

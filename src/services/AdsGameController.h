#pragma once
// The exit panel: one of the maker's apps with its wide picture, "Yes" to its store page,
// "No" to quit, and a close button. Opened by the home screen's power button and the info
// screen.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

class Image;
class Text;

class AdsGameController : public Component {
 public:
  inline static AdsGameController* Instance = nullptr;
  /// The panel shown and hidden.
  Ref<GameObject> objAdsGameComponent;
  Ref<Image> m_ImgSS;
  /// Shows the app's name (a look of ours; the panel itself keeps it in m_strName).
  Ref<Text> m_txName;
  std::string m_strName, m_strPackName;

  void Awake() override;
  void OnDestroy() override;
  /// Picks an app from the exit pool and shows the panel; nothing with an empty pool.
  void OpenAdsGame();
  void EnableAdsGame() { OpenAdsGame(); }
  void OnClickBtn_Yes();
  void OnClickBtn_No();
  void OnClickBtn_Close();
  void DisableAdsGame();
};

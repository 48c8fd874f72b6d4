#pragma once
// The update button and popup: shown when the list announces a newer version code of this
// game; the popup once per announced version.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

class Text;

class UpdateGameController : public Component {
 public:
  Ref<GameObject> objBtnUpdateGame, objPopupUpdate;
  Ref<Text> txCurVersion, txLastVersion, txNumberUpdate, txPUCurVersion, txPULastVersion;

  void Start() override;
  /// The check: button, texts and popup.
  void CheckUpdate();
  void OnClickBtn_UPDATEGAME();
  void OnClickBtnPopup_UpdateNow();
  void OnClickBtnPopup_NoThanks();

  /// The version code of a version text "1.2.3 - 45": the trimmed text between the first and
  /// the second "-". A text without one gives 0 and a log line.
  static int VersionCode(const std::string& version);
};

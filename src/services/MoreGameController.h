#pragma once
// The more-games panel: a scrolling list with one row per entry of the stored list, filled
// from the prepared more-games pool, and the stored list's version.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

class RectTransform;
class Text;

class MoreGameController : public Component {
 public:
  inline static MoreGameController* Instance = nullptr;
  Ref<Text> m_txVersion;
  /// The row template (a row with an MGItemManager).
  Template prefMGItem;
  /// The scrolling content the rows go under.
  Ref<RectTransform> m_pRectContent;
  /// The panel's objects, shown and hidden together.
  std::vector<Ref<GameObject>> arrObjComponent;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  /// Rebuilds the rows and shows the panel.
  void OpenMoreGame();
  void EnableMoreGame() { OpenMoreGame(); }
  /// Hides the panel.
  void DisableMoreGame();
};

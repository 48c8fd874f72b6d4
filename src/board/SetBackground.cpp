#include "board/SetBackground.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/render/SpriteRenderer.h"
#include "progress/PLayerInfo.h"

void SetBackground::Awake() {
  auto* sr = GetComponent<SpriteRenderer>();
  if (!sr || Background.empty()) return;
  int n = PLayerInfo::BACKGROUND;
  if (n < 0 || n >= static_cast<int>(Background.size())) {
    // A stored number we have no picture for: show the first rather than nothing.
    Log::Warn("background " + std::to_string(n) + " has no picture");
    n = 0;
  }
  sr->sprite = Background[n];
}

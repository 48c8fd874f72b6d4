#include "scenes/BottomInsetFit.h"

#include <bit>
#include <cstdint>

#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

void BottomInsetFit::LateUpdate() {
  auto* rt = GetComponent<RectTransform>();
  // With no strip the height is the element's own whatever the canvas's scale: while the
  // element stands there, the canvas need not be looked for (compared bit for bit).
  if (placed_ && rt && std::bit_cast<uint32_t>(Screen::bottomInset) == 0 &&
      std::bit_cast<uint32_t>(rt->anchoredPosition.y) == std::bit_cast<uint32_t>(baseY_ + 0.f))
    return;
  Canvas* canvas = Canvas::Of(gameObject);
  if (!rt || !canvas) return;
  if (!placed_) {
    baseY_ = rt->anchoredPosition.y;
    placed_ = true;
  }
  const float scale = canvas->scaleFactor();
  rt->anchoredPosition.y = baseY_ + (scale > 0.f ? Screen::bottomInset / scale : 0.f);
}

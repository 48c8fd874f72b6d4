#include "scenes/BottomInsetFit.h"

#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

void BottomInsetFit::LateUpdate() {
  auto* rt = GetComponent<RectTransform>();
  Canvas* canvas = Canvas::Of(gameObject);
  if (!rt || !canvas) return;
  if (!placed_) {
    baseY_ = rt->anchoredPosition.y;
    placed_ = true;
  }
  const float scale = canvas->scaleFactor();
  rt->anchoredPosition.y = baseY_ + (scale > 0.f ? Screen::bottomInset / scale : 0.f);
}

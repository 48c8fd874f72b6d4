#include "platform/ui/Text.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiGeometry.h"

int Text::PixelSize() const {
  float perUnit = 1.f;
  if (auto* rt = GetComponent<RectTransform>()) {
    if (Canvas* c = rt->UpdateLayout()) perUnit = UiGeometry::BoxOf(*rt, *c).pxPerUnit;
  } else if (Canvas* c = Canvas::Of(gameObject)) {
    perUnit = c->scaleFactor();
  }
  return static_cast<int>(std::lround(static_cast<float>(fontSize) * perUnit));
}

Vector2 Text::PreferredSize() const {
  // Measured at a large size and scaled down, so rounding of small sizes does not show.
  const int px = 100;
  const Vector2 m = Renderer::MeasureText(text, px, bold);
  const float k = static_cast<float>(fontSize) / static_cast<float>(px);
  return {m.x * k, m.y * k};
}

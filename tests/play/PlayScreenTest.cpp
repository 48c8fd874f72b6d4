// What the play screen shows: the background covers the view whatever the screen's shape, and
// the time bar's second gauge rides on the bar at the edge of its fill.
#include <gtest/gtest.h>

#include "../board/BoardFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/UiGeometry.h"
#include "play/Timer.h"

namespace {

class PlayScreen : public BoardFixture {
 protected:
  static const DrawCommand* Drawn(const std::string& object) {
    for (const DrawCommand& c : Renderer::DrawList())
      if (c.object == object) return &c;
    return nullptr;
  }
  static UiGeometry::ScreenBox Box(GameObject* obj) {
    Canvas* canvas = GameObject::Find("PlayCanvas")->GetComponent<Canvas>();
    return UiGeometry::BoxOf(*obj->GetComponent<RectTransform>(), *canvas);
  }
};

TEST_F(PlayScreen, BackgroundCoversTheViewOnEveryScreenShape) {
  Open(FullMap());
  struct Size { int w, h; float camera; };
  for (Size s : {Size{540, 960, 7.f}, Size{1080, 2340, 7.f}, Size{768, 1024, 7.f}, Size{480, 800, 7.f},
                 Size{540, 1170, 9.5f}, Size{768, 1024, 5.f}}) {
    h->SetScreenSize(s.w, s.h);
    Camera::main->orthographicSize = s.camera;  // a camera fitted to the screen later on
    Step(1);
    const DrawCommand* bg = Drawn("Background");
    ASSERT_NE(bg, nullptr) << s.w << "x" << s.h;
    EXPECT_LE(bg->x, 0.f) << s.w << "x" << s.h;
    EXPECT_LE(bg->y, 0.f) << s.w << "x" << s.h;
    EXPECT_GE(bg->x + bg->w, static_cast<float>(s.w)) << s.w << "x" << s.h;
    EXPECT_GE(bg->y + bg->h, static_cast<float>(s.h)) << s.w << "x" << s.h;
    // The art keeps its 480 x 800 shape, so it is cut, never squeezed.
    EXPECT_NEAR(bg->w / bg->h, 0.6f, 0.01f) << s.w << "x" << s.h;
  }
}

TEST_F(PlayScreen, GaugeRidesOnTheTimeBarAtTheEdgeOfItsFill) {
  Open(FullMap());
  Timer* t = Timer::timer;
  GameObject* fill = t->Timebar->gameObject;
  for (float left : {260.f, 135.f, 20.f}) {
    t->GameTime = left;
    Step(2);
    const float f = t->Timebar->fillAmount;
    EXPECT_FLOAT_EQ(t->m_pScrollBar->value, f) << left;
    const UiGeometry::ScreenBox bar = Box(fill);
    const UiGeometry::ScreenBox knob = Box(t->m_pScrollBar->handleRect->gameObject);
    const float edge = bar.center.x - bar.w * 0.5f + f * bar.w;
    EXPECT_NEAR(knob.center.x, edge, 1.5f) << left;
    EXPECT_NEAR(knob.center.y, bar.center.y, 1.5f) << left;
    const DrawCommand* glint = Drawn("Glint");
    ASSERT_NE(glint, nullptr) << left;
    EXPECT_NEAR(glint->x + glint->w * 0.5f, edge, 1.5f) << left;
    EXPECT_NEAR(glint->rotation, 0.f, 0.01f) << left;  // upright on screen
  }
}

}  // namespace

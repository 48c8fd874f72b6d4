// What the play screen shows: the background covers the view whatever the screen's shape, the
// time bar's second gauge rides on the bar at the edge of its fill, and a banner strip covers
// neither the board nor the bottom row.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "../board/BoardFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/UiGeometry.h"
#include "platform/input/Input.h"
#include "platform/services/HouseAds.h"
#include "board/GameController.h"
#include "play/Timer.h"
#include "scenes/HouseAdsView.h"
#include "scenes/PlayCameraFit.h"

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

// While a banner shows, the bottom row and the board sit above it, and still take presses;
// when it goes, the row is back where it was.
TEST_F(PlayScreen, TheBannerCoversNeitherTheBoardNorTheBottomRow) {
  Open(FullMap());
  const char* row[] = {"PlayCanvas/Pause", "BoardCanvas/HintButton", "PlayCanvas/Timebar", "PlayCanvas/Timebar/Clock",
                       "PlayCanvas/Energy", "PlayCanvas/Energy/Star"};
  auto rectOf = [](const char* name) {
    GameObject* o = GameObject::Find(name);
    EXPECT_NE(o, nullptr) << name;
    return o ? UiGeometry::Bounds(UiGeometry::BoxOf(*o->GetComponent<RectTransform>(), *Canvas::Of(o))) : UiGeometry::Rect{};
  };
  // The board's frame as drawn: the box around its outer corners (y up).
  auto board = [] {
    UiGeometry::Rect r{1e9f, 1e9f, -1e9f, -1e9f};
    for (const DrawCommand& c : Renderer::DrawList()) {
      if (c.sprite.rfind("corner_outer", 0) != 0) continue;
      const float y0 = static_cast<float>(Screen::height) - c.y - c.h;
      r = {std::min(r.x0, c.x), std::min(r.y0, y0), std::max(r.x1, c.x + c.w), std::max(r.y1, y0 + c.h)};
    }
    EXPECT_LT(r.x0, r.x1);
    return r;
  };
  const UiGeometry::Rect pauseBefore = rectOf("PlayCanvas/Pause");


  auto house = std::make_shared<HouseAds>();
  house->catalogue = [] { return std::vector<HousePromo>{{"App", "promo_default", "", "com.example.app"}}; };
  HouseAdsView* view = HouseAdsView::Create(house);
  const int banner = house->Load(AdFormat::Banner, "", {}, {});
  Step(2);
  ASSERT_TRUE(house->BannerShown());
  struct Size { int w, h; };
  for (Size s : {Size{540, 960}, Size{720, 1280}, Size{1080, 2340}, Size{768, 1024}, Size{1280, 720}}) {
    h->SetScreenSize(s.w, s.h);
    Step(2);
    const std::string at = std::to_string(s.w) + "x" + std::to_string(s.h);
    const UiGeometry::Rect strip =
        UiGeometry::Bounds(UiGeometry::BoxOf(*view->banner->GetComponent<RectTransform>(), *view->GetComponent<Canvas>()));
    EXPECT_NEAR(strip.y0, 0.f, 0.5f) << at;
    EXPECT_NEAR(strip.y1, Screen::bottomInset, 0.5f) << at;
    EXPECT_GT(strip.y1, 30.f) << at;
    const UiGeometry::Rect b = board();
    EXPECT_FALSE(b.Overlaps(strip)) << at;
    EXPECT_LE(b.y1, static_cast<float>(s.h)) << at;  // the top of the board stays on screen
    for (const char* name : row) {
      const UiGeometry::Rect r = rectOf(name);
      EXPECT_GE(r.y0, strip.y1) << name << " " << at;
      EXPECT_FALSE(r.Overlaps(b)) << name << " " << at;
    }
  }
  // The lifted pause button and the board still take presses.
  h->SetScreenSize(540, 960);
  Step(2);
  Tap(3, 4);
  EXPECT_TRUE(GameController::action->Selector->activeSelf());
  PressUI(GameObject::Find("PlayCanvas/Pause"));
  EXPECT_EQ(GameController::action->GameState, GameController::PAUSE);

  house->Hide(banner);
  Step(2);
  EXPECT_EQ(Screen::bottomInset, 0.f);
  const UiGeometry::Rect pauseAfter = rectOf("PlayCanvas/Pause");
  EXPECT_NEAR(pauseAfter.y0, pauseBefore.y0, 0.5f);
  EXPECT_NEAR(pauseAfter.x0, pauseBefore.x0, 0.5f);
}

// The play camera refits after any change to what its fit depends on, exactly as a fit from
// scratch would, and puts itself back when something else moves or resizes it.
TEST_F(PlayScreen, CameraFitFollowsEveryChangeToItsInputs) {
  Open(FullMap());
  Camera* cam = Camera::main;
  ASSERT_NE(cam, nullptr);
  auto* fit = cam->GetComponent<PlayCameraFit>();
  ASSERT_NE(fit, nullptr);
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"a narrow screen", [&] { h->SetScreenSize(480, 1100); }},
      {"a wide screen", [&] { h->SetScreenSize(768, 1024); }},
      {"a banner strip", [] { Screen::bottomInset = 90.f; }},
      {"the strip gone", [] { Screen::bottomInset = 0.f; }},
      {"a taller usual view", [&] { fit->baseSize = 8.f; }},
      {"a wider board", [&] { fit->halfWidth = 4.6f; }},
      {"a lower board edge with a strip", [&] { fit->boardBottom = -5.6f; Screen::bottomInset = 60.f; }},
      {"nothing", [] {}},
  };
  for (const Change& c : changes) {
    c.apply();
    Step(1);
    const float size = cam->orthographicSize, y = cam->transform->localPosition.y;
    // Moved and resized by someone else: put back where a fresh fit puts it.
    cam->orthographicSize = 123.f;
    cam->transform->localPosition.y = -77.f;
    Step(1);
    EXPECT_EQ(cam->orthographicSize, size) << c.what;
    EXPECT_EQ(cam->transform->localPosition.y, y) << c.what;
  }
  Screen::bottomInset = 0.f;
}

// The bottom row's elements stand at their own height with no strip, lifted by it while it
// shows, and are put back when something else moves them.
TEST_F(PlayScreen, BottomRowKeepsItsHeightAboveTheStrip) {
  Open(FullMap());
  auto* rt = GameObject::Find("PlayCanvas/Pause")->GetComponent<RectTransform>();
  Canvas* canvas = Canvas::Of(rt->gameObject);
  const float own = rt->anchoredPosition.y;
  struct Case {
    const char* what;
    float inset;
    float moveTo;  // NaN: left alone
  };
  const float still = std::numeric_limits<float>::quiet_NaN();
  for (const Case& c : {Case{"no strip", 0.f, still}, Case{"moved with no strip", 0.f, own + 40.f},
                        Case{"a strip", 96.f, still}, Case{"moved under a strip", 96.f, own - 10.f},
                        Case{"the strip gone", 0.f, still}, Case{"moved after it went", 0.f, own + 1e-3f}}) {
    Screen::bottomInset = c.inset;
    if (!std::isnan(c.moveTo)) rt->anchoredPosition.y = c.moveTo;
    Step(1);
    EXPECT_EQ(rt->anchoredPosition.y, own + c.inset / canvas->scaleFactor()) << c.what;
  }
}

}  // namespace

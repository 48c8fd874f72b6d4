// Canvas scaling and placement, rect layout, what the UI draws, and how it takes the pointer.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/anim/Animation.h"
#include "platform/backend/headless/Harness.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/HitArea.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputBlocker.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiEvents.h"

namespace {

// Leaves the canvas at its default scale settings, so tests count in reference units of 480 × 800.
// The object is returned rather than the Canvas because callers mostly need it as a parent.
GameObject* MakeCanvas(Canvas::Mode mode = Canvas::Mode::ScreenOverlay) {
  GameObject* o = GameObject::Create("Canvas");
  o->AddComponent<Canvas>()->mode = mode;
  return o;
}

// `parent` is dereferenced at once and must not be null. Anchors are fractions of the parent's
// rect, measured from its bottom left. With equal anchors `size` is the size itself; with separate
// ones it is added to the stretched span, so -20 across a 480 wide parent gives 460.
GameObject* MakeRect(const std::string& name, GameObject* parent, Vector2 amin, Vector2 amax, Vector2 pivot, Vector2 pos,
                     Vector2 size) {
  GameObject* o = GameObject::Create(name, &parent->transform);
  o->AddComponent<RectTransform>()->Set(amin, amax, pivot, pos, size);
  return o;
}

// Both anchors and the pivot sit at the middle, so `pos` is the offset between the parent's centre
// and the image's centre, with y up. An empty sprite draws as a plain colour fill.
GameObject* MakeImage(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size, const std::string& sprite = "") {
  GameObject* o = MakeRect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
  o->AddComponent<Image>()->sprite = sprite;
  return o;
}

// Finds the first command with this name, so a test gives a distinct name to whatever it looks up.
// The pointer leads into the renderer's own list: copy the command if it is still needed after
// another frame.
const DrawCommand* Drawn(const std::string& object) {
  for (auto& c : Renderer::DrawList())
    if (c.object == object) return &c;
  return nullptr;
}

// A lower index is drawn earlier and so lies underneath. A missing object gives -1, which is below
// every real index, so a test that also depends on the object being drawn has to check that
// separately.
int DrawIndex(const std::string& object) {
  const auto& list = Renderer::DrawList();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].object == object) return static_cast<int>(i);
  return -1;
}

// A tap: press and release a frame apart.
void Tap(Harness& h, Vector2 px, Vector2 releaseAt) {
  h.Press(px);
  h.Step(1);
  h.Release(releaseAt);
  // The release is handled while this frame runs, so click counters and toggle states can be read
  // as soon as Tap returns.
  h.Step(1);
}
void Tap(Harness& h, Vector2 px) { Tap(h, px, px); }

// ---- Canvas scale --------------------------------------------------------------------------

struct ScaleCase {
  // Screen size in pixels, and the pixels per reference unit expected from it. `match` matters for
  // MatchWidthOrHeight: 0 follows the width, 1 the height.
  int w, h;
  Canvas::ScaleMode mode;
  float match;
  float want;
};

class CanvasScale : public ::testing::TestWithParam<ScaleCase> {};

// Expand takes the smaller of w / 480 and h / 800, so the whole reference rect stays visible: 540
// × 960 gives min(1.125, 1.2) = 1.125, and 1920 × 1080 gives min(4, 1.35) = 1.35.
TEST_P(CanvasScale, ScaleFactorAndRect) {
  const ScaleCase& c = GetParam();
  Harness h({.width = c.w, .height = c.h});
  auto* canvas = MakeCanvas()->GetComponent<Canvas>();
  canvas->scaleMode = c.mode;
  canvas->matchWidthOrHeight = c.match;
  // No frame has run since the mode was set, so scaleFactor() and size() must answer from the
  // current settings and not from a value kept by an earlier layout.
  EXPECT_NEAR(canvas->scaleFactor(), c.want, 1e-4f);
  // The canvas rect is the screen in reference units.
  EXPECT_NEAR(canvas->size().x * c.want, static_cast<float>(c.w), 1e-2f);
  // For 1920 × 1080 at 1.35 the canvas is about 1422 × 800 units: the side that does not limit the
  // scale gets the extra room.
  EXPECT_NEAR(canvas->size().y * c.want, static_cast<float>(c.h), 1e-2f);
}

using SM = Canvas::ScaleMode;
INSTANTIATE_TEST_SUITE_P(Screens, CanvasScale,
                         ::testing::Values(ScaleCase{480, 800, SM::Expand, 0.f, 1.f},
                                           ScaleCase{540, 960, SM::Expand, 0.f, 1.125f},     // width limits
                                           ScaleCase{1080, 1920, SM::Expand, 0.f, 2.25f},    // HiDPI phone
                                           ScaleCase{1920, 1080, SM::Expand, 0.f, 1.35f},    // wide: height limits
                                           ScaleCase{540, 960, SM::MatchWidthOrHeight, 0.f, 1.125f},
                                           ScaleCase{540, 960, SM::MatchWidthOrHeight, 1.f, 1.2f},
                                           // halfway in log space: sqrt(2 * 0.5)
                                           ScaleCase{960, 400, SM::MatchWidthOrHeight, 0.5f, 1.f}));

// ---- Rect layout to screen boxes -------------------------------------------------------------

struct LayoutCase {
  // The inputs count y upwards and the expected box counts it downwards from the top of the
  // screen, so a positive `pos.y` makes the expected `y` smaller.
  const char* what;
  Vector2 amin, amax, pivot, pos, size;
  float x, y, w, h;  // draw box at 480 × 800 (y down)
};

class RectLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(RectLayout, DrawBoxAtReferenceAndDoubleSize) {
  const LayoutCase& c = GetParam();
  // At k = 2 both screen sides double, the scale factor becomes 2, and the same reference layout
  // must give exactly twice the box. A size left unscaled anywhere passes at 1 and fails at 2.
  for (int k : {1, 2}) {
    Harness h({.width = 480 * k, .height = 800 * k});
    GameObject* canvas = MakeCanvas();
    MakeRect("box", canvas, c.amin, c.amax, c.pivot, c.pos, c.size)->AddComponent<Image>();
    h.Step(1);
    const DrawCommand* d = Drawn("box");
    ASSERT_NE(d, nullptr) << c.what;
    EXPECT_NEAR(d->x, c.x * k, 1e-2f) << c.what << " ×" << k;
    EXPECT_NEAR(d->y, c.y * k, 1e-2f) << c.what << " ×" << k;
    EXPECT_NEAR(d->w, c.w * k, 1e-2f) << c.what << " ×" << k;
    EXPECT_NEAR(d->h, c.h * k, 1e-2f) << c.what << " ×" << k;
  }
}

// Two rows worked out. "offset from centre": the centre is at x 240 + 40 = 280, less half of 100
// gives 230; in y it is 400 - 100 = 300, less half of 50 gives 275. "bottom bar": its lower edge
// is 30 above the bottom and it is 60 tall, so its top is at 800 - 90 = 710.
INSTANTIATE_TEST_SUITE_P(
    Anchors, RectLayout,
    ::testing::Values(LayoutCase{"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}, 190, 375, 100, 50},
                      LayoutCase{"offset from centre", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {40, 100}, {100, 50}, 230, 275, 100, 50},
                      LayoutCase{"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, 370, 20, 100, 50},
                      LayoutCase{"stretched with an inset", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -40}, 10, 20, 460, 760},
                      LayoutCase{"bottom bar", {0, 0}, {1, 0}, {.5f, 0}, {0, 30}, {0, 60}, 0, 710, 480, 60},
                      LayoutCase{"left column", {0, 0}, {0, 1}, {0, .5f}, {5, 0}, {80, -100}, 5, 50, 80, 700}));

TEST(RectLayoutTree, ChildrenFollowParentRectAndScale) {
  Harness h({.width = 480, .height = 800});
  GameObject* canvas = MakeCanvas();
  GameObject* panel = MakeImage("panel", canvas, {0, 0}, {200, 100});
  // Child at the panel's bottom-left corner, pivot there too.
  MakeRect("corner", panel, {0, 0}, {0, 0}, {0, 0}, {10, 10}, {20, 20})->AddComponent<Image>();
  // The scale works about the panel's central pivot and leaves its rect at 200 × 100. The child is
  // still laid out against that rect, and its offset and size double on the way to the screen.
  panel->transform.localScale = {2.f, 2.f, 1.f};
  h.Step(1);
  const DrawCommand* p = Drawn("panel");
  const DrawCommand* c = Drawn("corner");
  ASSERT_TRUE(p && c);
  EXPECT_NEAR(p->w, 400.f, 1e-3f);
  // Panel left edge 240 - 200 = 40; the child 10 units in, scaled by 2.
  EXPECT_NEAR(c->x, 40.f + 20.f, 1e-3f);
  EXPECT_NEAR(c->w, 40.f, 1e-3f);
  // Draw boxes count y downwards: the panel's bottom edge is at 400 + 100, and the child's lower
  // edge lies 10 units times 2 above it, at 480.
  EXPECT_NEAR(c->y + c->h, 400.f + 100.f - 20.f, 1e-3f);
  EXPECT_LT(DrawIndex("panel"), DrawIndex("corner")) << "children draw over their parent";
}

TEST(RectLayoutTree, MovingTheTransformIsTakenOverIntoTheAnchoredPosition) {
  Harness h({.width = 480, .height = 800});
  GameObject* canvas = MakeCanvas();
  GameObject* box = MakeImage("box", canvas, {10, 0}, {100, 100});
  h.Step(1);
  // Written straight to the transform, behind the RectTransform's back. The next layout has to
  // notice the difference and add it to the anchored position, 10 + 30 = 40, instead of putting
  // the box back at 10.
  box->transform.localPosition.x += 30.f;
  h.Step(1);
  auto* rt = box->GetComponent<RectTransform>();
  EXPECT_FLOAT_EQ(rt->anchoredPosition.x, 40.f);
  EXPECT_NEAR(Drawn("box")->x, 240.f + 40.f - 50.f, 1e-3f);
  // And the other way: the anchored position moves the transform.
  rt->anchoredPosition.y = -100.f;
  h.Step(1);
  EXPECT_FLOAT_EQ(box->transform.localPosition.y, -100.f);
  // A write to y alone must not undo the x that was taken over from the transform before.
  EXPECT_FLOAT_EQ(box->transform.localPosition.x, 40.f);
}

// A canvas laid out after its tree changed shape places every element as its own layout
// would: children made, destroyed, moved to other parents and reordered, rects added to plain
// objects and taken off, moves made by hand in between; nothing left over a second time.
TEST(RectLayoutTree, ALayoutAfterTheTreeChangesShapePlacesEveryElement) {
  Harness h({.width = 480, .height = 800});
  GameObject* canvasObj = MakeCanvas();
  Canvas* canvas = canvasObj->GetComponent<Canvas>();
  // The seed is fixed, so a failing step number comes up again on the next run with the same
  // standard library.
  std::mt19937 g(12);
  auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(g); };
  // A Ref tests false once its object is destroyed, which lets the destroy case drop a whole
  // subtree from this list without walking it. The canvas stays at index 0.
  std::vector<Ref<GameObject>> live{Ref<GameObject>(canvasObj)};
  auto add = [&](GameObject* parent) {
    GameObject* o;
    // One object in five has no rect, so rects also end up below plain objects and the layout has
    // to pass through those.
    if (g() % 5 == 0) {
      o = GameObject::Create("plain", &parent->transform);
    } else {
      // Halving the same random number for the lower anchor keeps it from exceeding the upper one.
      const float ax = uni(0, 1), ay = uni(0, 1);
      o = MakeRect("r", parent, {ax * 0.5f, ay * 0.5f}, {ax, ay}, {uni(0, 1), uni(0, 1)}, {uni(-40, 40), uni(-40, 40)},
                   {uni(0, 120), uni(0, 120)});
    }
    live.emplace_back(o);
  };
  for (int i = 0; i < 30; ++i) add(live[g() % live.size()].get());
  h.Step(1);
  int checked = 0;
  for (int step = 0; step < 150; ++step) {
    // Keeps at least one element besides the canvas, since the modulo on the next line would
    // otherwise divide by zero.
    if (live.size() < 2) add(canvasObj);
    // Starting at 1 keeps the canvas itself from being destroyed, moved or stripped of its rect.
    GameObject* o = live[1 + g() % (live.size() - 1)].get();
    switch (g() % 7) {
      case 0: add(live[g() % live.size()].get()); break;
      case 1: {  // destroyed with everything below it, at the frame's end
        // One destroy can take a large subtree along, so small trees are spared to leave enough
        // elements to compare.
        if (live.size() < 12) break;
        Destroy(o);
        // The object lives until the frame ends, so the Refs turn false after this step and not
        // straight after Destroy.
        h.Step(1);
        std::erase_if(live, [](const Ref<GameObject>& x) { return !x; });
        break;
      }
      case 2: {  // under another parent that is not below it
        GameObject* p = live[g() % live.size()].get();
        // Putting an object under itself or under one of its descendants would close the tree into
        // a loop, so such picks are skipped.
        if (p != o && !p->transform.IsChildOf(&o->transform)) o->transform.SetParent(&p->transform, g() % 2);
        break;
      }
      case 3: o->transform.SetSiblingIndex(static_cast<int>(g() % 4)); break;
      case 4:
        // Takes the rect off if there is one and adds one if not, so the same object can change
        // between plain and laid out several times in a run.
        if (!o->GetComponent<RectTransform>()) o->AddComponent<RectTransform>();
        else DestroyComponent(o->GetComponent<RectTransform>());
        break;
      case 5: o->transform.localPosition.x += uni(-20, 20); break;
      default:
        if (auto* rt = o->GetComponent<RectTransform>()) rt->sizeDelta.y = uni(0, 150);
        break;
    }
    // Called directly, without a frame, so that nothing else runs between the change of shape and
    // the layout under test.
    canvas->LayoutTree();
    std::vector<Vector3> laid;
    for (auto& x : live) laid.push_back(x->transform.localPosition);
    // Each element's own layout (its parents laid out first, sizes asked up the tree) finds
    // nothing to change.
    for (auto& x : live)
      if (auto* rt = x->GetComponent<RectTransform>(); rt && x.get() != canvasObj) rt->UpdateLayout();
    // Compared with exact equality on purpose: a second layout has to leave the positions
    // untouched, where a tolerance would hide a slow drift.
    for (size_t i = 0; i < live.size(); ++i) {
      ASSERT_EQ(live[i]->transform.localPosition.x, laid[i].x) << "step " << step << " object " << i;
      ASSERT_EQ(live[i]->transform.localPosition.y, laid[i].y) << "step " << step << " object " << i;
      ++checked;
    }
  }
  // Shows that the tree did not shrink to almost nothing: over 150 steps this asks for about seven
  // elements a step on average.
  EXPECT_GT(checked, 1000);
}

TEST(RectLayoutTree, WideScreenKeepsReferenceRectCentred) {
  Harness h({.width = 1920, .height = 1080});
  GameObject* canvas = MakeCanvas();
  MakeImage("card", canvas, {0, 0}, {480, 800});
  MakeRect("strip", canvas, {0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 50})->AddComponent<Image>();
  h.Step(1);
  const DrawCommand* card = Drawn("card");
  ASSERT_NE(card, nullptr);
  // The height limits here, so the scale is 1080 / 800 = 1.35. The card becomes 648 × 1080 pixels
  // in the middle, while the strip takes the full canvas width.
  EXPECT_NEAR(card->h, 1080.f, 1e-2f);
  EXPECT_NEAR(card->x + card->w * 0.5f, 960.f, 1e-2f);
  EXPECT_NEAR(Drawn("strip")->w, 1920.f, 1e-2f) << "stretched elements reach the screen edges";
}

TEST(RectLayoutTree, AnimationClipMovesAnchoredPosition) {
  Harness h({.width = 480, .height = 800});
  GameObject* canvas = MakeCanvas();
  GameObject* bar = MakeRect("bar", canvas, {0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 60});
  bar->AddComponent<Image>();
  auto* anim = bar->AddComponent<Animation>();
  // The clip drives the transform's y from 60 to 0 in half a second. The pivot is on the top edge,
  // so 60 puts the bar wholly above the screen.
  anim->AddClip(AnimationClip("drop").Curve("", AnimProperty::LocalPositionY, {{0.f, 60.f}, {0.5f, 0.f}}));
  anim->Play("drop");
  h.Step(1);
  EXPECT_NEAR(Drawn("bar")->y, -58.f, 1e-2f) << "starts above the top edge, one frame on its way";
  // The bar falls 2 units in the first frame, from 60 to 58. With these 29 frames it has had 30,
  // which covers the clip's 0.5 s, so the end value must be reached exactly.
  h.Step(29);
  EXPECT_FLOAT_EQ(bar->GetComponent<RectTransform>()->anchoredPosition.y, 0.f);
  EXPECT_NEAR(Drawn("bar")->y, 0.f, 1e-2f);
}

// ---- Camera space ----------------------------------------------------------------------------

TEST(CameraSpaceCanvas, ElementWorldPositionIsTheBoardPointUnderIt) {
  Harness h({.width = 540, .height = 960});
  GameObject* camObj = GameObject::Create("Main Camera");
  camObj->tag = "MainCamera";
  camObj->transform.localPosition = {0.f, 0.f, -10.f};
  auto* cam = camObj->AddComponent<Camera>();
  // The size is half the view's height: 960 pixels cover 2 × 5 = 10 units.
  cam->orthographicSize = 5.f;  // 96 pixels a unit
  GameObject* canvas = MakeCanvas(Canvas::Mode::CameraSpace);
  GameObject* bar = MakeImage("bar", canvas, {0, 100}, {200, 40});
  h.Step(1);
  // 100 reference units × 1.125 pixels ÷ 96 pixels a unit.
  const Vector3 wc = bar->GetComponent<RectTransform>()->WorldCenter();
  EXPECT_NEAR(wc.x, 0.f, 1e-4f);
  EXPECT_NEAR(wc.y, 100.f * 1.125f / 96.f, 1e-4f);
  EXPECT_NEAR(wc.z, 0.f, 1e-4f) << "plane 10 in front of the camera";
  EXPECT_NEAR(bar->transform.position().y, wc.y, 1e-4f) << "its transform says the same";
  // A sprite placed at that world point is drawn at the same pixel as the element.
  GameObject* gem = GameObject::Create("gem");
  // The gem has no parent, so its local position is its world position. If the canvas mapped units
  // to the world differently from the camera, the two would be drawn apart.
  gem->transform.localPosition = wc;
  gem->AddComponent<SpriteRenderer>()->sprite = "jewel_0";
  h.Step(1);
  ASSERT_TRUE(Drawn("bar") && Drawn("gem"));
  // Copied by value: the commands of this frame are compared again after the camera has moved and
  // another frame has been drawn.
  const DrawCommand b = *Drawn("bar"), g = *Drawn("gem");
  EXPECT_NEAR(b.x + b.w / 2, g.x + g.w / 2, 1e-2f);
  EXPECT_NEAR(b.y + b.h / 2, g.y + g.h / 2, 1e-2f);
  EXPECT_EQ(b.layer, "UI");
  EXPECT_NEAR(b.w, 200.f * 1.125f, 1e-2f);
  // The camera moves (a scrolling map): the canvas stays on screen, its world moves along.
  camObj->transform.localPosition = {3.f, -2.f, -10.f};
  h.Step(1);
  const Vector3 moved = bar->GetComponent<RectTransform>()->WorldCenter();
  EXPECT_NEAR(moved.x, 3.f, 1e-4f);
  EXPECT_NEAR(moved.y, wc.y - 2.f, 1e-4f);
  // World position and screen position are checked apart: the first must shift by the camera's (3,
  // -2), the second must not change at all.
  EXPECT_NEAR(Drawn("bar")->y, b.y, 1e-2f);
  EXPECT_TRUE(bar->GetComponent<RectTransform>()->ContainsScreenPoint({270.f, 480.f + 112.5f}));
}

// ---- What images and texts draw --------------------------------------------------------------

struct FillCase {
  // `wantMethod` is the number the draw command carries for the method: None 0, Horizontal 1,
  // Vertical 2, Radial360 3. Reordering the enum would show up here.
  Image::FillMethod method;
  float amount;
  int origin;
  bool clockwise;
  int wantMethod;
};

class ImageFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(ImageFill, CommandCarriesTheFill) {
  const FillCase& c = GetParam();
  Harness h({.width = 480, .height = 800});
  GameObject* canvas = MakeCanvas();
  auto* im = MakeImage("gauge", canvas, {0, 0}, {100, 100}, "ui_timebar_fill")->GetComponent<Image>();
  im->fillMethod = c.method;
  im->fillAmount = c.amount;
  im->fillOrigin = c.origin;
  im->fillClockwise = c.clockwise;
  h.Step(1);
  const DrawCommand* d = Drawn("gauge");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->kind, DrawCommand::Kind::Sprite);
  EXPECT_EQ(d->sprite, "ui_timebar_fill");
  EXPECT_EQ(d->fillMethod, c.wantMethod);
  // The component may hold an amount outside 0 to 1, and the command gets it clamped: the 1.7 case
  // has to arrive as 1.
  EXPECT_FLOAT_EQ(d->fillAmount, Mathf::Clamp01(c.amount));
  EXPECT_EQ(d->fillOrigin, c.origin);
  EXPECT_EQ(d->fillClockwise, c.clockwise);
  EXPECT_NEAR(d->w, 100.f, 1e-3f) << "the box stays whole; the backend shows the filled part";
}

using FM = Image::FillMethod;
INSTANTIATE_TEST_SUITE_P(Fills, ImageFill,
                         ::testing::Values(FillCase{FM::None, 1.f, 0, true, 0}, FillCase{FM::Horizontal, 0.5f, 0, true, 1},
                                           FillCase{FM::Horizontal, 0.25f, 1, true, 1}, FillCase{FM::Vertical, 0.75f, 1, true, 2},
                                           FillCase{FM::Radial360, 0.3f, 2, true, 3}, FillCase{FM::Radial360, 0.9f, 0, false, 3},
                                           FillCase{FM::Horizontal, 1.7f, 0, true, 1}));

TEST(ImageDraw, EmptyFillAndPlainColour) {
  Harness h({.width = 480, .height = 800});
  GameObject* canvas = MakeCanvas();
  // All three images have the same place and size, so a missing command comes down to the zero
  // fill amount or the zero alpha and not to the layout.
  auto* plain = MakeImage("plain", canvas, {0, 0}, {50, 50})->GetComponent<Image>();
  plain->color = Color::Hex(0x336699, 0.5f);
  auto* empty = MakeImage("empty", canvas, {0, 0}, {50, 50}, "jewel_1")->GetComponent<Image>();
  empty->fillMethod = FM::Radial360;
  empty->fillAmount = 0.f;
  auto* clear = MakeImage("clear", canvas, {0, 0}, {50, 50}, "jewel_2")->GetComponent<Image>();
  clear->color.a = 0.f;
  h.Step(1);
  const DrawCommand* p = Drawn("plain");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->kind, DrawCommand::Kind::Fill);
  EXPECT_EQ(p->color, Color::Hex(0x336699, 0.5f));
  EXPECT_EQ(Drawn("empty"), nullptr) << "nothing of a zero fill shows";
  EXPECT_EQ(Drawn("clear"), nullptr);
}

TEST(TextDraw, PixelSizeFollowsTheCanvasAndShadowGoesUnder) {
  Harness h({.width = 1080, .height = 1920});
  GameObject* canvas = MakeCanvas();
  // Hangs 40 units below the top edge at full width. At 1080 × 1920 the scale is 2.25, hence the
  // expected y of 90 and height of 135.
  GameObject* o = MakeRect("title", canvas, {0, 1}, {1, 1}, {.5f, 1}, {0, -40}, {0, 60});
  auto* t = o->AddComponent<Text>();
  t->text = "Lustrane";
  t->bold = true;
  t->align = -1;
  t->shadow = true;
  h.Step(1);
  EXPECT_EQ(t->PixelSize(), 63);  // 28 × 2.25
  const DrawCommand* d = Drawn("title");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->kind, DrawCommand::Kind::Text);
  EXPECT_EQ(d->text, "Lustrane");
  EXPECT_EQ(d->fontPx, 63);
  EXPECT_TRUE(d->bold);
  EXPECT_EQ(d->align, -1);
  EXPECT_NEAR(d->y, 90.f, 1e-2f);
  EXPECT_NEAR(d->h, 135.f, 1e-2f);
  // The shadow is a command of its own under its own name. It has to come earlier in the list, or
  // it would cover the letters, and it is shifted to the right.
  const int shadow = DrawIndex("title (shadow)");
  ASSERT_GE(shadow, 0);
  EXPECT_LT(shadow, DrawIndex("title"));
  EXPECT_GT(Renderer::DrawList()[static_cast<size_t>(shadow)].x, d->x);
  // Pointer positions count y upwards, so 1920 - 150 is 150 pixels below the top, inside the
  // label's band from 90 to 225.
  EXPECT_FALSE(UI::PointerOverUI({540.f, 1920.f - 150.f})) << "labels do not take the pointer by default";
  // Takes effect without another frame: the raycast reads the flag when it is asked.
  t->raycastTarget = true;
  EXPECT_TRUE(UI::PointerOverUI({540.f, 1920.f - 150.f}));
}

TEST(UiDrawOrder, OverlayDrawsOverTheWorldsTopLayer) {
  Harness h({.width = 480, .height = 800});
  GameObject* camObj = GameObject::Create("Main Camera");
  camObj->AddComponent<Camera>();
  GameObject* fx = GameObject::Create("flying star");
  auto* sr = fx->AddComponent<SpriteRenderer>();
  sr->sprite = "fx_mini_star";
  sr->sortingLayer = "Top";
  sr->sortingOrder = 500;
  // The canvas is left at its default sorting order, so its overlay mode alone has to beat a
  // sprite with order 500 on the top layer.
  GameObject* canvas = MakeCanvas();
  MakeImage("hud", canvas, {0, 0}, {100, 100});
  h.Step(1);
  EXPECT_LT(DrawIndex("flying star"), DrawIndex("hud"));
}

// ---- Pointer: buttons, blockers, toggles -----------------------------------------------------

class UiPointerTest : public ::testing::Test {
 protected:
  // Members are initialised in the order they are declared, so the harness has to stand above the
  // canvas, which is created inside it.
  Harness h{Harness::Options{.width = 480, .height = 800}};
  GameObject* canvas = MakeCanvas();
  int clicks = 0;

  // A 100 × 60 button centred at (240, 400) on screen.
  Button* MakeButton(const std::string& name = "button") {
    GameObject* o = MakeImage(name, canvas, {0, 0}, {100, 60}, "ui_button_pill_green");
    auto* b = o->AddComponent<Button>();
    b->AddListener([this] { ++clicks; });
    return b;
  }
};

// The button covers x 190 to 290 and y 370 to 430, so (285, 425) is just inside and (240, 500) is
// well outside.
struct TapCase {
  const char* what;
  Vector2 press, release;
  bool interactable;
  int clicks;
};

class ButtonTap : public ::testing::TestWithParam<TapCase> {};

TEST_P(ButtonTap, ClicksOnlyOnReleaseInside) {
  const TapCase& c = GetParam();
  Harness h({.width = 480, .height = 800});
  GameObject* canvas = MakeCanvas();
  GameObject* o = MakeImage("button", canvas, {0, 0}, {100, 60});
  auto* b = o->AddComponent<Button>();
  int clicks = 0;
  b->AddListener([&clicks] { ++clicks; });
  b->interactable = c.interactable;
  h.Step(1);
  h.Press(c.press);
  h.Step(1);
  // Read after a full frame with the pointer down, which ties the click to the release. A tap also
  // has to begin on the button: the case pressed outside and released inside counts nothing.
  EXPECT_EQ(clicks, 0) << c.what << ": never on the press";
  h.Release(c.release);
  h.Step(1);
  EXPECT_EQ(clicks, c.clicks) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Taps, ButtonTap,
                         ::testing::Values(TapCase{"tap inside", {240, 400}, {240, 400}, true, 1},
                                           TapCase{"slide within", {200, 380}, {285, 425}, true, 1},
                                           TapCase{"released outside", {240, 400}, {240, 500}, true, 0},
                                           TapCase{"pressed outside", {240, 500}, {240, 400}, true, 0},
                                           TapCase{"not interactable", {240, 400}, {240, 400}, false, 0}));

TEST_F(UiPointerTest, PressedLookWhileHeld) {
  Button* b = MakeButton();
  auto* im = b->GetComponent<Image>();
  h.Step(1);
  h.Press({240, 400});
  h.Step(1);
  EXPECT_TRUE(b->isPressed());
  // The expected scale and tints are read from the button itself, so changing the default look
  // does not break the test.
  EXPECT_FLOAT_EQ(b->transform->localScale.x, b->pressedScale);
  EXPECT_EQ(im->tint, b->pressedTint);
  const DrawCommand* d = Drawn("button");
  ASSERT_NE(d, nullptr);
  // This is the same frame in which the press was handled, so the pointer has to be processed
  // before the draw list is made.
  EXPECT_NEAR(d->w, 100.f * b->pressedScale, 1e-3f);
  EXPECT_FLOAT_EQ(d->color.r, b->pressedTint.r) << "drawn darker";
  h.Release({240, 400});
  h.Step(1);
  EXPECT_FALSE(b->isPressed());
  EXPECT_FLOAT_EQ(b->transform->localScale.x, 1.f);
  EXPECT_EQ(im->tint, Color::White());
  EXPECT_EQ(clicks, 1);
  b->interactable = false;
  // The tint follows `interactable` when a frame runs. Click() looks at the flag itself, so the
  // calls below need no frame in between.
  h.Step(1);
  EXPECT_EQ(im->tint, b->disabledTint);
  b->Click();
  EXPECT_EQ(clicks, 1) << "Click() respects interactable";
  b->interactable = true;
  b->Click();
  EXPECT_EQ(clicks, 2);
}

TEST_F(UiPointerTest, TopmostElementTakesThePointer) {
  MakeButton();
  // Stretched over the whole canvas and added after the button. Later siblings lie in front, so
  // this one is hit first.
  GameObject* shade = MakeRect("shade", canvas, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
  auto* blocker = shade->AddComponent<InputBlocker>();
  h.Step(1);
  EXPECT_EQ(UI::RaycastTop({240, 400}), shade);
  // RaycastAll still lists the covered button; being in front settles who gets the tap, not who is
  // found.
  EXPECT_EQ(UI::RaycastAll({240, 400}).size(), 2u);
  Tap(h, {240, 400});
  EXPECT_EQ(clicks, 0) << "the blocker in front swallows the tap";
  blocker->blocking = false;
  Tap(h, {240, 400});
  EXPECT_EQ(clicks, 1);
  // A blocker without a rect covers the whole screen.
  GameObject* modal = GameObject::Create("modal", &canvas->transform);
  modal->AddComponent<InputBlocker>();
  Tap(h, {240, 400});
  EXPECT_EQ(clicks, 1);
  // A point far from the button, where the shade no longer blocks: this hit can come only from the
  // blocker that has no rect.
  EXPECT_EQ(UI::RaycastTop({5, 5}), modal);
  modal->SetActive(false);
  Tap(h, {240, 400});
  EXPECT_EQ(clicks, 2);
}

// A raycast finds an element where it is now, however it was moved since the last frame.
TEST_F(UiPointerTest, RaycastsSeeMovesMadeSinceTheLastFrame) {
  GameObject* panel = MakeRect("panel", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
  GameObject* dot = MakeImage("dot", panel, {0, 0}, {20, 20});
  auto* rt = dot->GetComponent<RectTransform>();
  struct Move {
    const char* what;
    std::function<void()> apply;
    Vector2 now;  // screen pixel of the dot's centre after the move
  };
  // The moves build on one another. After the third the panel is centred at (40, 400), so its
  // bottom left corner is at (-60, 300). Anchoring the dot there while its anchored position is
  // still (100, 150) puts it at (40, 450). Reordering the rows changes the expected pixels.
  const Move moves[] = {
      {"its transform", [&] { dot->transform.localPosition.x += 100.f; }, {340, 400}},
      {"its anchored position", [&] { rt->anchoredPosition.y = 150.f; }, {340, 550}},
      {"its parent's transform", [&] { panel->transform.localPosition.x -= 200.f; }, {140, 550}},
      {"its anchors", [&] { rt->anchorMin = rt->anchorMax = {0.f, 0.f}; }, {40, 450}},
      {"back to the middle", [&] { rt->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {20, 20}); panel->transform.localPosition = {}; },
       {240, 400}},
  };
  h.Step(1);
  Vector2 was{240, 400};
  ASSERT_EQ(UI::RaycastTop(was), dot);
  for (const Move& m : moves) {
    // No frame runs between a move and its raycast, so the raycast has to bring the layout up to
    // date itself, including changes made to the parent.
    m.apply();
    EXPECT_EQ(UI::RaycastTop(m.now), dot) << m.what;
    if (m.now.x != was.x || m.now.y != was.y) {
      // Each move here shifts the dot by at least 100 pixels along one axis and the dot is 20
      // wide, so a hit at the old place would mean a stale position.
      EXPECT_NE(UI::RaycastTop(was), dot) << m.what;
    }
    was = m.now;
  }
}

// A raycast finds, nearest first, exactly the shown elements whose own rect test takes the
// pixel and that take presses: deep trees of stretched and sized rects (so sizes come from the
// parents), turned and scaled, with plain objects between rects, hidden and disabled parts,
// texts and blockers, on an overlay and on a canvas in front of the camera.
TEST(UiRaycast, FindsWhatEachElementsOwnTestTakes) {
  Harness h{Harness::Options{.width = 540, .height = 960}};
  GameObject* camObj = GameObject::Create("Main Camera");
  camObj->tag = "MainCamera";
  camObj->transform.localPosition = {0.3f, -0.2f, -10.f};
  camObj->AddComponent<Camera>()->orthographicSize = 5.f;
  std::mt19937 g(4);
  auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(g); };
  std::vector<GameObject*> all;  // in walk order per canvas, back canvas first
  // The overlay is built second because it lies in front. The expected list is filled from the
  // front, so what comes later in `all` ends up nearer.
  for (Canvas::Mode mode : {Canvas::Mode::CameraSpace, Canvas::Mode::ScreenOverlay}) {
    GameObject* root = MakeCanvas(mode);
    all.push_back(root);
    std::function<void(GameObject*, int)> grow = [&](GameObject* parent, int depth) {
      // The root gets four children so that the tree cannot come out empty. Below it the number is
      // 0 to 3, and growth ends at depth 5.
      const int n = depth == 0 ? 4 : static_cast<int>(g() % 4);
      for (int i = 0; i < n && depth < 5; ++i) {
        GameObject* o;
        if (g() % 6 == 0) {
          o = GameObject::Create("plain", &parent->transform);  // no rect: its children size from nothing
          o->transform.localPosition = {uni(-50, 50), uni(-50, 50), 0.f};
        } else {
          const float ax = uni(0, 1), ay = uni(0, 1);
          // A stretched rect has its lower anchors in 0 to 0.5 and its upper ones in 0.5 to 1, so
          // they cannot cross. Otherwise both anchors are the same point. The size may come out
          // negative.
          const bool stretch = g() % 2;
          o = MakeRect("r", parent, {stretch ? ax * 0.5f : ax, stretch ? ay * 0.5f : ay},
                       {stretch ? 0.5f + ax * 0.5f : ax, stretch ? 0.5f + ay * 0.5f : ay}, {uni(0, 1), uni(0, 1)},
                       {uni(-60, 60), uni(-60, 60)}, {uni(-20, 150), uni(-20, 150)});
          o->transform.localRotationZ = g() % 4 ? 0.f : uni(-40, 40);
          o->transform.localScale = {uni(0.6f, 1.4f), uni(0.6f, 1.4f), 1.f};
        }
        switch (g() % 6) {
          case 0: case 1: o->AddComponent<Image>()->raycastTarget = g() % 5 != 0; break;
          case 2: o->AddComponent<Text>()->raycastTarget = g() % 2; break;
          case 3: o->AddComponent<InputBlocker>()->blocking = g() % 3 != 0; break;
          default: break;
        }
        // A hidden object still gets children below. They stay active themselves, so the raycast
        // has to respect the state of the parents as well.
        if (g() % 12 == 0) o->SetActive(false);
        if (auto* im = o->GetComponent<Image>(); im && g() % 8 == 0) im->SetEnabled(false);
        // Stored before its children are grown, which gives parents first and then children, the
        // order in which they are drawn over one another.
        all.push_back(o);
        grow(o, depth + 1);
      }
    };
    grow(root, 0);
  }
  h.Step(1);
  int found = 0, blocked = 0;
  for (int k = 0; k < 200; ++k) {
    const Vector2 px{uni(0, 540), uni(0, 960)};
    const std::vector<GameObject*> got = UI::RaycastAll(px);
    std::vector<GameObject*> want;
    // The slow reference: ask each element on its own, with no shortcut through its parents, and
    // let the raycast match it.
    for (GameObject* o : all) {
      if (!o->activeInHierarchy()) continue;
      bool target = false, blocker = false;
      for (auto& c : o->components()) {
        if (!c->enabled()) continue;
        if (auto* im = dynamic_cast<Image*>(c.get())) target = target || im->raycastTarget;
        if (auto* tx = dynamic_cast<Text*>(c.get())) target = target || tx->raycastTarget;
        if (auto* b = dynamic_cast<InputBlocker*>(c.get())) blocker = blocker || b->blocking;
      }
      auto* rt = o->GetComponent<RectTransform>();
      // With a rect, an element needs a raycast target or an active blocker, and the pixel inside
      // its rect. Without one, only a blocker counts, and it covers every pixel. Inserting at the
      // front turns the walk order into nearest first.
      if (rt ? (target || blocker) && rt->ContainsScreenPoint(px) : blocker) want.insert(want.begin(), o);
      blocked += !rt && blocker;
    }
    // Comparing the vectors checks the order as well as the set of elements.
    ASSERT_EQ(got, want) << "pixel " << px.x << "," << px.y;
    found += static_cast<int>(got.size());
  }
  // These two make sure the random scene was worth testing: enough hits overall, and some blockers
  // without a rect among them.
  EXPECT_GT(found, 300);
  EXPECT_GT(blocked, 0);
}

TEST_F(UiPointerTest, LaterCanvasOrderIsOnTop) {
  Button* back = MakeButton("back");
  GameObject* popup = MakeCanvas();
  popup->GetComponent<Canvas>()->sortingOrder = 5;
  GameObject* front = MakeImage("front", popup, {0, 0}, {300, 300});
  // The popup canvas is created later but sorts first: its order decides.
  canvas->GetComponent<Canvas>()->sortingOrder = 10;
  h.Step(1);
  // Orders 10 against 5 put the first canvas in front; with 0 against 5 below, the popup wins. The
  // raycast and the draw order have to agree, or the player would tap something other than what is
  // seen.
  EXPECT_EQ(UI::RaycastTop({240, 400}), back->gameObject);
  EXPECT_LT(DrawIndex("front"), DrawIndex("back"));
  canvas->GetComponent<Canvas>()->sortingOrder = 0;
  h.Step(1);
  EXPECT_EQ(UI::RaycastTop({240, 400}), front);
}

// Counts presses that reach a world hit area.
struct PressCounter : Component {
  int downs = 0, ups = 0;
  void OnPointerDown() override { ++downs; }
  void OnPointerUp() override { ++ups; }
};

TEST_F(UiPointerTest, UiInFrontKeepsTheWorldFromBeingPressed) {
  GameObject* camObj = GameObject::Create("Main Camera");
  camObj->transform.localPosition = {0.f, 0.f, -10.f};
  camObj->AddComponent<Camera>();
  GameObject* jewel = GameObject::Create("jewel");
  // The jewel stands at the world origin, which this camera shows at the middle of the screen,
  // right behind the panel at (240, 400).
  jewel->AddComponent<HitArea>()->size = {2.f, 2.f};
  auto* counter = jewel->AddComponent<PressCounter>();
  // The panel has no button or other handler. Being a raycast target is enough to keep the press
  // from the world, and the release as well.
  auto* panel = MakeImage("panel", canvas, {0, 0}, {200, 200})->GetComponent<Image>();
  h.Step(1);
  Tap(h, {240, 400});
  EXPECT_EQ(counter->downs, 0);
  EXPECT_EQ(counter->ups, 0);
  panel->raycastTarget = false;  // a picture only: the jewel behind takes it
  Tap(h, {240, 400});
  EXPECT_EQ(counter->downs, 1);
  EXPECT_EQ(counter->ups, 1);
}

TEST_F(UiPointerTest, ToggleFlipsOnTapAndShowsItsMark) {
  GameObject* o = MakeImage("sound", canvas, {0, 0}, {80, 80});
  GameObject* mark = MakeImage("mark", o, {0, 0}, {40, 40});
  auto* t = o->AddComponent<Toggle>();
  t->graphic = mark;
  std::vector<bool> heard;
  t->AddListener([&heard](bool on) { heard.push_back(on); });
  // The mark starts active; this frame lets the toggle bring it into line with `isOn`, which
  // starts as false.
  h.Step(1);
  EXPECT_FALSE(mark->activeSelf()) << "the mark hides while off";
  Tap(h, {240, 400});  // on the mark: it has no handler, so the toggle under it takes the tap
  EXPECT_TRUE(t->isOn);
  EXPECT_TRUE(mark->activeSelf());
  Tap(h, {230, 390});
  EXPECT_FALSE(t->isOn);
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
  // Changes the state and the mark at once but calls no listener, so `heard` has to stay at two
  // entries through the next call too.
  t->SetIsOnWithoutNotify(true);
  EXPECT_TRUE(mark->activeSelf());
  t->SetIsOn(true);
  EXPECT_EQ(heard.size(), 2u) << "no change, no call";
  t->interactable = false;
  Tap(h, {240, 400});
  EXPECT_TRUE(t->isOn);
}

// ---- Scroll area -------------------------------------------------------------------------------

// A 300 × 400 viewport centred on a 480 × 800 screen (screen y 200..600), with 1200 units of
// content: twelve rows of 100 anchored at its top, each a button. A bar at its right.
class ScrollTest : public ::testing::Test {
 protected:
  Harness h{Harness::Options{.width = 480, .height = 800}};
  GameObject* canvas = MakeCanvas();
  ScrollRect* scroll = nullptr;
  Scrollbar* bar = nullptr;
  RectTransform* content = nullptr;
  // Parentheses make twelve zeros. Braces around 12 and 0 would make a vector of those two
  // numbers.
  std::vector<int> rowClicks = std::vector<int>(12, 0);

  void SetUp() override {
    GameObject* view = MakeImage("view", canvas, {0, 0}, {300, 400});
    scroll = view->AddComponent<ScrollRect>();
    // Anchored and pivoted at the top, so a positive y pushes the content up and shows lower rows.
    // The range runs from 0 at the top to 1200 - 400 = 800 at the end, and the normalized position
    // from 1 down to 0.
    GameObject* c = MakeRect("content", view, {0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 1200});
    content = c->GetComponent<RectTransform>();
    scroll->content = content;
    for (int i = 0; i < 12; ++i) {
      GameObject* row = MakeRect("row" + std::to_string(i), c, {0, 1}, {1, 1}, {.5f, 1}, {0, -100.f * i}, {0, 100});
      row->AddComponent<Image>();
      row->AddComponent<Button>()->AddListener([this, i] { ++rowClicks[static_cast<size_t>(i)]; });
    }
    // Centred at x 240 + 170 = 410, outside the viewport, which ends at 390. A drag that starts at
    // x 410 therefore takes the bar and not the rows.
    GameObject* track = MakeRect("track", canvas, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {170, 0}, {20, 400});
    track->AddComponent<Image>();
    bar = track->AddComponent<Scrollbar>();
    GameObject* handle = MakeRect("handle", track, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
    handle->AddComponent<Image>();
    bar->handleRect = handle->GetComponent<RectTransform>();
    scroll->verticalScrollbar = bar;
    // One frame, so that the rects are laid out and the bar and the scroll area have met before a
    // test begins.
    h.Step(1);
  }

  // Press at `from`, move `steps` times by `perFrame` pixels (one frame each), release.
  void Drag(Vector2 from, float perFrame, int steps, bool release = true) {
    h.Press(from);
    h.Step(1);
    Vector2 p = from;
    // Positive `perFrame` moves the pointer up, and the content goes up with it. One move per
    // frame gives the scroll area a steady speed to carry on with. With `release` false the
    // pointer stays down, and the test lets go itself.
    for (int i = 0; i < steps; ++i) {
      p.y += perFrame;
      h.Move(p);
      h.Step(1);
    }
    if (release) {
      h.Release(p);
      h.Step(1);
    }
  }
  float y() const { return content->anchoredPosition.y; }
};

TEST_F(ScrollTest, InertiaGlidesOnAndStops) {
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.f) << "starts at the top";
  Drag({240, 300}, 20.f, 10, false);  // content pushed up 200, under the finger
  EXPECT_NEAR(y(), 200.f, 1e-3f);
  EXPECT_GT(scroll->velocity.y, 0.f);
  // Released where the drag ended, 300 + 10 × 20 = 500, so letting go adds no movement of its own.
  h.Release({240, 500});
  h.Step(1);
  const float atRelease = y();
  h.Step(5);
  EXPECT_GT(y(), atRelease) << "it glides on after the release";
  ASSERT_TRUE(h.RunUntil([&] { return scroll->velocity.y == 0.f; }, 10.f));
  const float stopped = y();
  EXPECT_GT(stopped, atRelease + 50.f);
  EXPECT_LE(stopped, 800.f + 1e-3f);
  h.Step(30);
  EXPECT_FLOAT_EQ(y(), stopped) << "and stays where it stopped";
  EXPECT_FLOAT_EQ(scroll->OutOfBounds(), 0.f);
  // The content moves along with the finger, so the release is over the same row as the press.
  // Without the drag cancelling it, that would count as a tap.
  for (int c : rowClicks) EXPECT_EQ(c, 0) << "a drag over the rows clicks none";
}

TEST_F(ScrollTest, WithoutInertiaItStopsAtTheRelease) {
  scroll->inertia = false;
  Drag({240, 300}, 20.f, 10);
  h.Step(30);
  EXPECT_NEAR(y(), 200.f, 1e-3f);
}

TEST_F(ScrollTest, ElasticityPullsBackInsideAfterOverDrag) {
  Drag({240, 300}, -15.f, 10, false);  // pulled down 150 past the top
  EXPECT_LT(y(), 0.f);
  // Ten moves of 15 would give -150 if the content followed fully; it has to stop short of that.
  EXPECT_GT(y(), -150.f + 1.f) << "past the limit it follows the finger less and less";
  EXPECT_LT(scroll->OutOfBounds(), 0.f);
  EXPECT_LT(bar->size, 400.f / 1200.f) << "the bar shrinks while pulled out";
  h.Release({240, 150});
  h.Step(1);
  // Both conditions are needed: the content can pass the limit at speed, or stand still for a
  // moment while outside. The comparison with 0 asks for a real end, not an ever smaller
  // remainder.
  ASSERT_TRUE(h.RunUntil([&] { return scroll->OutOfBounds() == 0.f && scroll->velocity.y == 0.f; }, 2.f));
  EXPECT_NEAR(y(), 0.f, 1e-3f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.f, 1e-5f);
}

TEST_F(ScrollTest, FlingPastTheEndComesBackToTheLimit) {
  // Six moves of 60 take the finger from 220 to 580, still inside the viewport, and the content to
  // 360. The rest of the way to 800 and beyond has to come from the glide.
  Drag({240, 220}, 60.f, 6);  // a hard flick up
  bool wentPast = false;
  ASSERT_TRUE(h.RunUntil([&] {
    // Remembered while the run goes on, because once the content has settled nothing shows that it
    // went past.
    wentPast = wentPast || scroll->OutOfBounds() > 0.f;
    return scroll->velocity.y == 0.f && scroll->OutOfBounds() == 0.f;
  }, 10.f));
  EXPECT_TRUE(wentPast) << "the glide carries it past the bottom limit";
  EXPECT_NEAR(y(), 800.f, 1e-3f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.f, 1e-5f);
}

TEST_F(ScrollTest, ClampedNeverLeavesTheLimits) {
  scroll->movementType = ScrollRect::MovementType::Clamped;
  Drag({240, 300}, -15.f, 10);
  EXPECT_FLOAT_EQ(y(), 0.f);
  Drag({240, 220}, 60.f, 6);
  ASSERT_TRUE(h.RunUntil([&] {
    // Checked inside the condition, so that a brief step over a limit during the glide fails too,
    // not just a wrong resting place.
    EXPECT_GE(scroll->OutOfBounds(), -1e-3f);
    EXPECT_LE(scroll->OutOfBounds(), 1e-3f);
    return scroll->velocity.y == 0.f;
  }, 10.f));
}

TEST_F(ScrollTest, ChangeEventBarAndNormalizedPosition) {
  std::vector<float> heard;
  scroll->onValueChanged.push_back([&heard](Vector2 n) { heard.push_back(n.y); });
  // Moves the content to half of 800 and calls the listeners at once: the event is counted before
  // any frame has run.
  scroll->SetVerticalNormalizedPosition(0.5f);
  EXPECT_NEAR(y(), 400.f, 1e-3f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-5f);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_NEAR(heard[0], 0.5f, 1e-5f);
  h.Step(1);
  EXPECT_EQ(heard.size(), 1u) << "no movement, no event";
  EXPECT_NEAR(bar->value, 0.5f, 1e-5f);
  EXPECT_NEAR(bar->size, 400.f / 1200.f, 1e-5f);
  // The bar's handle sits in the middle of the track.
  const DrawCommand* handle = Drawn("handle");
  ASSERT_NE(handle, nullptr);
  EXPECT_NEAR(handle->y + handle->h / 2, 400.f, 1e-2f);
  // A third of the content is visible, so the handle takes a third of the 400 pixel track.
  EXPECT_NEAR(handle->h, 400.f / 3.f, 1e-2f);
  // Dragging the bar moves the content: the handle to the bottom of the track.
  Drag({410, 400}, -100.f, 3);
  // The handle is 133 long and can travel 267 in all, 133 of it below the middle. The drag of 300
  // goes well past that, so the value has to be held at 0.
  EXPECT_NEAR(bar->value, 0.f, 1e-5f);
  EXPECT_NEAR(y(), 800.f, 1e-3f);
  EXPECT_GT(heard.size(), 1u);
  EXPECT_NEAR(heard.back(), 0.f, 1e-5f);
}

TEST_F(ScrollTest, RowsClipToTheViewportAndTapsReachThem) {
  h.Step(1);
  // Rows 0..3 are inside the viewport; the rest are not drawn.
  for (int i = 0; i < 12; ++i) {
    const DrawCommand* d = Drawn("row" + std::to_string(i));
    // Rows 0 to 3 fill the 400 units exactly. Row 4 starts right at the edge, and touching it is
    // not enough to be drawn.
    if (i < 4) {
      ASSERT_NE(d, nullptr) << i;
      EXPECT_TRUE(d->clip);
      EXPECT_NEAR(d->clipY, 200.f, 1e-2f);
      EXPECT_NEAR(d->clipH, 400.f, 1e-2f);
    } else {
      EXPECT_EQ(d, nullptr) << i;
    }
  }
  EXPECT_FALSE(Drawn("view")->clip) << "the viewport itself is not clipped";
  // Half a row up: row 4 peeks in at the bottom edge, partly clipped.
  scroll->SetVerticalNormalizedPosition(1.f - 50.f / 800.f);
  h.Step(1);
  // The content is 50 units up, so row 4 reaches from 350 to 450 below the viewport's top and its
  // upper half shows.
  EXPECT_NE(Drawn("row4"), nullptr);
  // A tap on the second row (screen y 600 - 150 + 50 = 500 is its middle now).
  Tap(h, {240, 500});
  EXPECT_EQ(rowClicks[1], 1);
  // Row 0 reaches past the viewport's top edge (to 650); there it cannot be tapped.
  Tap(h, {240, 620});
  // Row 0 now covers y 550 to 650 on screen and the viewport ends at 600. The tap at 620 is inside
  // the row but cut off, while the one at 580 is inside both.
  EXPECT_EQ(rowClicks[0], 0);
  Tap(h, {240, 580});
  EXPECT_EQ(rowClicks[0], 1);
}

}  // namespace

// Camera conversion, hit-test order, pointer dispatch and the recorded draw list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "platform/backend/headless/Harness.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/HitArea.h"
#include "platform/render/PointerSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextRenderer.h"

namespace {

// Adds a camera whose size is half the view's height in world units, so the default of 5 on a 960
// pixel high screen gives 960 / 10 = 96 pixels a unit. The pixel positions used further down rest
// on that figure.
Camera* MakeCamera(Vector3 at, float size = 5.f) {
  GameObject* o = GameObject::Create("Main Camera");
  o->tag = "MainCamera";
  o->transform.localPosition = at;
  auto* cam = o->AddComponent<Camera>();
  cam->orthographicSize = size;
  return cam;
}

// The sprite name is derived from the object name with "art_" in front, which lets a test tell a
// list of objects from a list of sprites. The renderer's own size is left alone and comes out as
// one unit square. No hit area is added, so a test that wants the object to take points calls
// AddArea as well.
GameObject* MakeSprite(const std::string& name, Vector3 at, const std::string& layer = "Default", int order = 0,
                       Transform* parent = nullptr) {
  GameObject* o = GameObject::Create(name, parent);
  o->transform.localPosition = at;
  auto* sr = o->AddComponent<SpriteRenderer>();
  sr->sprite = "art_" + name;
  sr->sortingLayer = layer;
  sr->sortingOrder = order;
  return o;
}

// Returns the area so that a caller can go on to set its layer or offset. The radius is left at
// its default, so the size passed here does not shape a circle.
HitArea* AddArea(GameObject* o, HitArea::Shape shape = HitArea::Shape::Box, Vector2 size = {1.f, 1.f}) {
  auto* a = o->AddComponent<HitArea>();
  a->shape = shape;
  a->size = size;
  return a;
}

// ---- Screen and world ------------------------------------------------------------------

struct ScreenCase {
  int w, h;
  // Half the height of the view in world units; the width follows from w / h.
  float size;
  Vector3 cam;
  // A pixel with y upwards, paired with the world point expected for it 10 units in front of the
  // camera.
  Vector2 px;
  Vector2 world;
};

class CameraConversion : public ::testing::TestWithParam<ScreenCase> {};

// Traces the fifth case: 1920 pixels at size 5 are 192 a unit, so pixel y 1440 lies (1440 - 960) /
// 192 = 2.5 units above the centre, and with the camera at y -2 the world y is 0.5. Feeding the
// computed point back in shows that the two conversions are inverses of each other.
TEST_P(CameraConversion, ScreenToWorldAndBack) {
  const ScreenCase& c = GetParam();
  Harness h({.width = c.w, .height = c.h});
  Camera* cam = MakeCamera(c.cam, c.size);
  // No frame has run yet, so a camera has to take the main role as soon as it is added.
  ASSERT_EQ(Camera::main, cam);
  // The z passed in is a distance in front of the camera, not a world z: with the camera at z -5
  // the result lies at z 5, and the way back gives 10 again.
  Vector3 w = cam->ScreenToWorldPoint(Vector3(c.px.x, c.px.y, 10.f));
  EXPECT_NEAR(w.x, c.world.x, 1e-4f);
  EXPECT_NEAR(w.y, c.world.y, 1e-4f);
  EXPECT_NEAR(w.z, c.cam.z + 10.f, 1e-4f);
  Vector3 back = cam->WorldToScreenPoint(w);
  // The tolerance is looser than for world units because it is in pixels: at 192 pixels a unit an
  // error of 1e-4 units is already about 0.02 pixels.
  EXPECT_NEAR(back.x, c.px.x, 1e-2f);
  EXPECT_NEAR(back.y, c.px.y, 1e-2f);
  EXPECT_NEAR(back.z, 10.f, 1e-4f);
  EXPECT_FLOAT_EQ(cam->aspect(), static_cast<float>(c.w) / static_cast<float>(c.h));
}

// Portrait 9:16 shows 2.8125 units either side at size 5; 4:3 landscape shows 6.667; 16:9 at
// size 4.5 shows 8. Pixels have y upwards, so (0, 0) is the bottom left.
INSTANTIATE_TEST_SUITE_P(
    Sizes, CameraConversion,
    ::testing::Values(ScreenCase{540, 960, 5.f, {0, 0, -10}, {270, 480}, {0, 0}},
                      ScreenCase{540, 960, 5.f, {0, 0, -10}, {0, 0}, {-2.8125f, -5.f}},
                      ScreenCase{540, 960, 5.f, {0, 0, -10}, {540, 960}, {2.8125f, 5.f}},
                      ScreenCase{1080, 1920, 5.f, {0, 0, -10}, {1080, 0}, {2.8125f, -5.f}},
                      ScreenCase{1080, 1920, 5.f, {1.5f, -2.f, -10}, {540, 1440}, {1.5f, 0.5f}},
                      ScreenCase{800, 600, 5.f, {0, 0, -10}, {800, 300}, {6.6666667f, 0.f}},
                      ScreenCase{1920, 1080, 4.5f, {3, 1, -5}, {0, 1080}, {-5.f, 5.5f}},
                      ScreenCase{480, 800, 6.4f, {0, 0, -10}, {120, 200}, {-1.92f, -3.2f}}));

// Destroy only marks the object, so a step has to run before Camera::main is read again. The
// second camera's object has no "MainCamera" tag, so the role must pass on without one, and it
// must end as null rather than point to a destroyed camera.
TEST(CameraMain, PassesToAnotherCameraWhenTheMainOneGoes) {
  Harness h;
  Camera* first = MakeCamera({0, 0, -10});
  GameObject* other = GameObject::Create("Other");
  auto* second = other->AddComponent<Camera>();
  EXPECT_EQ(Camera::main, first);  // the first camera keeps the role
  Destroy(first->gameObject);
  h.Step(1);
  EXPECT_EQ(Camera::main, second);
  Destroy(other);
  h.Step(1);
  EXPECT_EQ(Camera::main, nullptr);
}

// ---- Hit areas -------------------------------------------------------------------------

struct ShapeCase {
  const char* what;
  HitArea::Shape shape;
  // Counts for boxes only, as full width and height before scaling; circles go by radius.
  Vector2 size;
  float radius;
  Vector2 offset;
  Vector3 scale;
  // Degrees about z, anticlockwise when positive.
  float rotation;
  Vector2 point;  // relative to the object at (2, 1)
  bool inside;
};

class HitShapes : public ::testing::TestWithParam<ShapeCase> {};

// The object stands away from the origin so that a test ignoring its position would fail. No step
// runs between setting the fields and asking, so OverlapPoint has to work from the current
// transform and not from a value kept since the last frame.
TEST_P(HitShapes, OverlapPoint) {
  const ShapeCase& c = GetParam();
  Harness h;
  GameObject* o = GameObject::Create("o");
  o->transform.localPosition = {2.f, 1.f, 0.f};
  o->transform.localScale = c.scale;
  o->transform.localRotationZ = c.rotation;
  auto* a = o->AddComponent<HitArea>();
  a->shape = c.shape;
  a->size = c.size;
  a->radius = c.radius;
  a->offset = c.offset;
  EXPECT_EQ(a->OverlapPoint(Vector2(2.f, 1.f) + c.point), c.inside) << c.what;
}

using S = HitArea::Shape;
// The point (0.45, 0.45) is 0.636 from the centre: inside a unit box, outside a circle of radius
// 0.5. A unit box turned by 45 degrees reaches 0.707 along x, so 0.65 is inside, while (0.45,
// 0.45) falls 0.636 along the box's own axis, past its half width of 0.5. A scale of 0 on one axis
// leaves no area, so even the centre is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, HitShapes,
    ::testing::Values(
        ShapeCase{"box corner inside", S::Box, {1, 1}, 0.5f, {}, {1, 1, 1}, 0, {0.45f, 0.45f}, true},
        ShapeCase{"circle misses the box corner", S::Circle, {1, 1}, 0.5f, {}, {1, 1, 1}, 0, {0.45f, 0.45f}, false},
        ShapeCase{"circle edge", S::Circle, {1, 1}, 0.5f, {}, {1, 1, 1}, 0, {0.f, 0.49f}, true},
        ShapeCase{"box outside", S::Box, {1, 1}, 0.5f, {}, {1, 1, 1}, 0, {0.55f, 0.f}, false},
        ShapeCase{"wide box", S::Box, {3, 1}, 0.5f, {}, {1, 1, 1}, 0, {1.4f, 0.f}, true},
        ShapeCase{"scaled box", S::Box, {1, 1}, 0.5f, {}, {2, 2, 1}, 0, {0.9f, 0.9f}, true},
        ShapeCase{"scaled circle", S::Circle, {1, 1}, 0.5f, {}, {2, 2, 1}, 0, {0.f, 0.95f}, true},
        ShapeCase{"rotated box reaches along its diagonal", S::Box, {1, 1}, 0.5f, {}, {1, 1, 1}, 45, {0.65f, 0.f}, true},
        ShapeCase{"rotated box misses its old corner", S::Box, {1, 1}, 0.5f, {}, {1, 1, 1}, 45, {0.45f, 0.45f}, false},
        ShapeCase{"offset box", S::Box, {1, 1}, 0.5f, {1, 0}, {1, 1, 1}, 0, {1.4f, 0.f}, true},
        ShapeCase{"offset box leaves its centre", S::Box, {1, 1}, 0.5f, {1, 0}, {1, 1, 1}, 0, {0.f, 0.f}, false},
        ShapeCase{"collapsed object", S::Box, {1, 1}, 0.5f, {}, {0, 1, 1}, 0, {0.f, 0.f}, false}));

// A box under parents that move, turn and scale (one collapsed now and then) takes exactly the
// points that its transform's own inverse puts inside it, right up to its edges.
TEST(HitShapes, BoxesUnderTurnedAndScaledParentsMatchTheTransformsInverse) {
  Harness h;
  // The fixed seed repeats the same chains and points on each run, so the chain and point printed
  // by a failure can be found again. Adding or moving a draw changes everything drawn after it.
  std::mt19937 g(21);
  auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(g); };
  int inside = 0, outside = 0;
  for (int chain = 0; chain < 60; ++chain) {
    GameObject* o = nullptr;
    // Builds one to six levels, each under the one before, and leaves o at the deepest: chain 7
    // gives 7 % 6 = 1 and so two levels.
    for (int depth = 0; depth <= chain % 6; ++depth) {
      o = GameObject::Create("level" + std::to_string(depth), o ? &o->transform : nullptr);
      // Braced lists are evaluated from left to right, which keeps the order of the random draws
      // fixed; function arguments would not promise that.
      o->transform.localPosition = {uni(-3, 3), uni(-3, 3), uni(-2, 2)};
      o->transform.localRotationZ = g() % 3 ? uni(-180, 180) : 0.f;
      // About one x scale in 17 is exactly 0 and collapses the chain below it. The y scale may be
      // negative, so mirrored parents are covered too.
      o->transform.localScale = {g() % 17 ? uni(0.3f, 2.f) : 0.f, uni(-2.f, 2.f), 1.f};
    }
    auto* a = AddArea(o, S::Box, {uni(0.2f, 2.f), uni(0.2f, 2.f)});
    a->offset = {uni(-0.5f, 0.5f), uni(-0.5f, 0.5f)};
    // Points are scattered around the area's real centre, offset included; around the origin, deep
    // chains would hardly ever be hit.
    const Vector3 centre = o->transform.TransformPoint({a->offset.x, a->offset.y, 0.f});
    for (int k = 0; k < 40; ++k) {
      const Vector2 p{centre.x + uni(-3, 3), centre.y + uni(-3, 3)};
      const Vector3 s = o->transform.lossyScale();
      const Vector3 l = o->transform.InverseTransformPoint({p.x, p.y, 0.f});
      // The scale is checked first because a collapsed transform has no inverse, so l means
      // nothing there. Otherwise the point is compared in the object's own space, where the box is
      // upright and half its size either side of the offset. Edges count as inside.
      const bool want = s.x != 0.f && s.y != 0.f && std::fabs(l.x - a->offset.x) <= a->size.x * 0.5f &&
                        std::fabs(l.y - a->offset.y) <= a->size.y * 0.5f;
      ASSERT_EQ(a->OverlapPoint(p), want) << "chain " << chain << " point " << k;
      (want ? inside : outside)++;
    }
  }
  // Guards the test itself: of the 60 × 40 = 2400 points, both answers must turn up often enough
  // for the comparison to mean something.
  EXPECT_GT(inside, 100);
  EXPECT_GT(outside, 100);
}

// A point test over many areas finds exactly those a scene walk reaches and whose own test
// takes the point: areas share parents (more parents than any short memory of them), parents
// turn, scale and collapse, some are hidden or being destroyed, and circles sit among boxes.
TEST(HitShapes, APointTestOverSharedParentsTakesWhatEachAreaTakes) {
  Harness h;
  std::mt19937 g(9);
  auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(g); };
  int hits = 0, hidden = 0;
  for (int round = 0; round < 20; ++round) {
    std::vector<GameObject*> parents;
    // The first three parents are roots and each later one hangs under any earlier one, so every
    // chain ends at one of those three. The clean-up at the end of the round relies on this.
    for (int i = 0; i < 14; ++i) {
      GameObject* up = i < 3 ? nullptr : parents[g() % parents.size()];
      GameObject* p = GameObject::Create("p" + std::to_string(i), up ? &up->transform : nullptr);
      p->transform.localPosition = {uni(-1, 1), uni(-1, 1), 0.f};
      p->transform.localRotationZ = g() % 2 ? uni(-90, 90) : 0.f;
      p->transform.localScale = {g() % 13 ? uni(0.5f, 1.5f) : 0.f, uni(0.5f, 1.5f), 1.f};
      parents.push_back(p);
    }
    std::vector<HitArea*> areas;
    for (int i = 0; i < 60; ++i) {
      GameObject* o = GameObject::Create("a", &parents[g() % parents.size()]->transform);
      o->transform.localPosition = {uni(-1, 1), uni(-1, 1), uni(-1, 1)};
      auto* a = AddArea(o, g() % 5 ? S::Box : S::Circle, {uni(0.5f, 2.f), uni(0.5f, 2.f)});
      a->offset = {uni(-0.3f, 0.3f), uni(-0.3f, 0.3f)};
      areas.push_back(a);
    }
    // The index runs from 3 to 13, so a root is never picked here or in the next line. Both picks
    // may be the same object or lie one under the other, which is fine because the expected set is
    // worked out from the resulting state.
    parents[3 + g() % 11]->SetActive(false);
    Destroy(parents[3 + g() % 11]);  // pending until the frame ends
    areas[g() % areas.size()]->gameObject->SetActive(false);
    for (int k = 0; k < 30; ++k) {
      const Vector2 p{uni(-2, 2), uni(-2, 2)};
      std::vector<HitArea*> want;
      for (HitArea* a : areas) {
        // Walks from the area's own object up to its root, because an object below a parent marked
        // for destruction must be left out as well. This is the slow but plain answer that the
        // shared lookup has to match.
        bool reached = true;
        for (const GameObject* o = a->gameObject; o; o = o->parent_)
          reached = reached && o->activeInHierarchy() && !o->destroyPending();
        // OverlapPoint looks at the shape alone and still says yes for an area nobody can reach.
        // Such areas are counted in hidden, to show later that the lookup really had something to
        // leave out. The cast gives both branches the type void.
        if (a->OverlapPoint(p)) (reached ? want.push_back(a) : void(++hidden));
      }
      std::vector<HitArea*> got = Physics2D::OverlapPointAll(p);
      // Only the set of areas matters here, so both lists are sorted by address; the order of hits
      // has its own tests below.
      std::sort(want.begin(), want.end());
      std::sort(got.begin(), got.end());
      ASSERT_EQ(got, want) << "round " << round << " point " << k;
      hits += static_cast<int>(got.size());
    }
    // Destroying the three roots takes all other parents and areas with them. The step carries it
    // out, along with the destruction still pending, so the next round starts with an empty scene.
    for (int i = 0; i < 3; ++i) Destroy(parents[i]);
    h.Step(1);
  }
  EXPECT_GT(hits, 500);
  EXPECT_GT(hidden, 50);
}

// A jewel at z 0 and a large blocker at z -1 share one layer, with the camera at z -10, so the
// blocker is nearer by one unit. Each test changes one thing from there and asks at a point that
// both cover.
class HitOrder : public ::testing::Test {
 protected:
  // The harness is a member, so it exists before SetUp creates objects and outlives the test body.
  // The raw pointers below are not deleted by the fixture.
  Harness h;
  GameObject* jewel = nullptr;
  GameObject* blocker = nullptr;
  void SetUp() override {
    MakeCamera({0, 0, -10});
    jewel = MakeSprite("jewel", {0, 0, 0}, "Jewel");
    AddArea(jewel);
    blocker = GameObject::Create("NoSelect");
    blocker->transform.localPosition = {0, 0, -1};
    AddArea(blocker, S::Box, {10, 10})->sortingLayer = "Jewel";  // draws nothing, tests in the jewels' layer
  }
};

TEST_F(HitOrder, ABlockerInFrontWins) {
  EXPECT_EQ(Physics2D::OverlapPoint({0.2f, 0.f})->gameObject, blocker);
  EXPECT_EQ(Physics2D::OverlapPointAll({0.2f, 0.f}).size(), 2u);
}

// From the camera at z -10, z 1 is farther than the jewel's 0, so depth alone turns the result
// round.
TEST_F(HitOrder, ABlockerBehindDoesNotWin) {
  blocker->transform.localPosition.z = 1.f;
  EXPECT_EQ(Physics2D::OverlapPoint({0.2f, 0.f})->gameObject, jewel);
}

// The blocker stays the nearer object until the last step, so each win for the jewel comes from
// its layer alone. An area with an empty layer takes that of the sprite on its object, which is
// why changing only the SpriteRenderer is enough to move the blocker.
TEST_F(HitOrder, ALaterLayerBeatsANearerZ) {
  blocker->GetComponent<HitArea>()->sortingLayer = "";  // no sprite: tested as "Default"
  EXPECT_EQ(Physics2D::OverlapPoint({0.2f, 0.f})->gameObject, jewel);
  blocker->AddComponent<SpriteRenderer>()->sortingLayer = "Board";
  EXPECT_EQ(Physics2D::OverlapPoint({0.2f, 0.f})->gameObject, jewel);
  blocker->GetComponent<SpriteRenderer>()->sortingLayer = "Effect";
  EXPECT_EQ(Physics2D::OverlapPoint({0.2f, 0.f})->gameObject, blocker);
  jewel->GetComponent<SpriteRenderer>()->sortingLayer = "Top";  // even from far behind
  jewel->transform.localPosition.z = 8.f;
  EXPECT_EQ(Physics2D::OverlapPoint({0.2f, 0.f})->gameObject, jewel);
}

// Disabling an area or deactivating its object must count at once, as no step runs in between.
// With both out of play the lookup returns null, so that line compares the area itself and does
// not read its object.
TEST_F(HitOrder, DisabledAreasAndInactiveObjectsAreSkipped) {
  blocker->GetComponent<HitArea>()->SetEnabled(false);
  EXPECT_EQ(Physics2D::OverlapPoint({0.2f, 0.f})->gameObject, jewel);
  jewel->SetActive(false);
  EXPECT_EQ(Physics2D::OverlapPoint({0.2f, 0.f}), nullptr);
  blocker->GetComponent<HitArea>()->SetEnabled(true);
  EXPECT_EQ(Physics2D::OverlapPoint({0.2f, 0.f})->gameObject, blocker);
}

// The blocker's 10 × 10 box reaches 5 units each way and covers (3, 3), so once the panel is
// hidden the point falls through to it rather than to nothing.
TEST_F(HitOrder, AnInactiveParentHidesItsChildren) {
  GameObject* panel = GameObject::Create("Panel");
  GameObject* button = GameObject::Create("Button", &panel->transform);
  button->transform.localPosition = {3.f, 3.f, -5.f};
  AddArea(button)->sortingLayer = "Top";
  EXPECT_EQ(Physics2D::OverlapPoint({3.f, 3.f})->gameObject, button);
  panel->SetActive(false);
  EXPECT_EQ(Physics2D::OverlapPoint({3.f, 3.f})->gameObject, blocker);
}

// The second half gives the later object an order of -1, and the earlier jewel wins: sorting order
// is compared before the place in the hierarchy.
TEST_F(HitOrder, EqualDepthGoesToTheLaterInHierarchy) {
  blocker->SetActive(false);
  GameObject* second = MakeSprite("second", {0, 0, 0}, "Jewel");
  AddArea(second);
  EXPECT_EQ(Physics2D::OverlapPoint({0.f, 0.f})->gameObject, second);
  second->GetComponent<SpriteRenderer>()->sortingOrder = -1;
  EXPECT_EQ(Physics2D::OverlapPoint({0.f, 0.f})->gameObject, jewel);
}

// Ties at equal layer, order and depth go to the later object in the hierarchy as it stands
// now, whatever the order the objects were made in.
struct TieCase {
  const char* what;
  // A plain function pointer, so the cases can only use lambdas without captures. It runs once
  // both objects stand at the same point with equal layer and order.
  void (*arrange)(GameObject* jewel, GameObject* second);
  const char* winner;
};

// Takes SetUp and the jewel from HitOrder and adds only the parameter interface, since
// TestWithParam would bring in a second Test base.
class HitTies : public HitOrder, public ::testing::WithParamInterface<TieCase> {};

TEST_P(HitTies, FollowTheHierarchyAsItStands) {
  const TieCase& c = GetParam();
  blocker->SetActive(false);
  GameObject* second = MakeSprite("second", {0, 0, 0}, "Jewel");
  AddArea(second);
  // No step follows, so a move or a mark for destruction has to show in the very next lookup.
  c.arrange(jewel, second);
  HitArea* top = Physics2D::OverlapPoint({0.f, 0.f});
  ASSERT_NE(top, nullptr) << c.what;
  EXPECT_EQ(top->gameObject->name, c.winner) << c.what;
}

// The hierarchy is read depth first, a parent before its children and those before the next root.
// With roots jewel and second, a child of jewel gives the order jewel, child, second, so second
// still wins although child was made last.
INSTANTIATE_TEST_SUITE_P(
    Cases, HitTies,
    ::testing::Values(
        TieCase{"as made", [](GameObject*, GameObject*) {}, "second"},
        TieCase{"a child made last still comes before a later root",
                [](GameObject* jewel, GameObject*) { AddArea(MakeSprite("child", {0, 0, 0}, "Jewel", 0, &jewel->transform)); },
                "second"},
        TieCase{"a child of the later root",
                [](GameObject*, GameObject* second) { AddArea(MakeSprite("child", {0, 0, 0}, "Jewel", 0, &second->transform)); },
                "child"},
        TieCase{"the later root moved to the front", [](GameObject*, GameObject* second) { second->transform.SetAsFirstSibling(); },
                "jewel"},
        TieCase{"the earlier root moved under the later one",
                [](GameObject* jewel, GameObject* second) { jewel->transform.SetParent(&second->transform); }, "jewel"},
        TieCase{"the later root marked for destruction", [](GameObject*, GameObject* second) { Destroy(second); }, "jewel"},
        TieCase{"a child whose parent is marked for destruction",
                [](GameObject* jewel, GameObject* second) {
                  // The child comes last in the hierarchy and would win the tie. With its parent's
                  // own area disabled, the result shows that the parent's mark also rules out what
                  // lies beneath it.
                  AddArea(MakeSprite("child", {0, 0, 0}, "Jewel", 0, &second->transform));
                  second->GetComponent<HitArea>()->SetEnabled(false);
                  Destroy(second);
                  (void)jewel;
                },
                "jewel"},
        TieCase{"the later root's area removed at the frame's end",
                [](GameObject*, GameObject* second) {
                  // The component is still attached when the lookup runs, so its mark alone has to
                  // keep it out.
                  DestroyComponent(second->GetComponent<HitArea>());
                },
                "jewel"}));

// ---- Pointer dispatch --------------------------------------------------------------------

std::vector<std::string> g_calls;

// Writes each event with its label to one shared list, so a test sees the order of calls across
// components and objects as well as the calls themselves.
class PressRecorder : public Component {
 public:
  std::string label;
  void OnPointerDown() override { g_calls.push_back(label + ".down"); }
  void OnPointerUp() override { g_calls.push_back(label + ".up"); }
};

// The call list and the UI hook are shared by the whole process, so both are reset before each
// test, and the hook again afterwards, so that a filter set here does not swallow presses in
// another test.
class PointerDispatch : public ::testing::Test {
 protected:
  Harness h;
  GameObject* button = nullptr;
  GameObject* other = nullptr;
  void SetUp() override {
    g_calls.clear();
    PointerSystem::uiTakesPointer = nullptr;
    MakeCamera({0, 0, -10});
    button = GameObject::Create("Level");  // at the screen centre (270, 480)
    AddArea(button);
    // Two recorders on one object show that each of its components hears the event, in the order
    // they were added.
    button->AddComponent<PressRecorder>()->label = "a";
    button->AddComponent<PressRecorder>()->label = "b";
    other = GameObject::Create("Other");
    other->transform.localPosition = {2.f, 0.f, 0.f};  // 2 units right: x = 270 + 192
    AddArea(other);
    other->AddComponent<PressRecorder>()->label = "o";
  }
  void TearDown() override { PointerSystem::uiTakesPointer = nullptr; }
};

// The release happens over the other object, at 270 + 2 × 96 = 462, and still goes to the object
// that took the press. Press and Release only queue input; the handlers run during Step.
TEST_F(PointerDispatch, PressAndReleaseGoToTheObjectThatTookThePress) {
  h.Press({270, 480});
  h.Step(1);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.down", "b.down"}));
  EXPECT_EQ(PointerSystem::Pressed(), button);
  h.Release({462, 480});  // released over the other object
  h.Step(1);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.down", "b.down", "a.up", "b.up"}));
  EXPECT_EQ(PointerSystem::Pressed(), nullptr);
}

TEST_F(PointerDispatch, DisabledComponentsHearNothing) {
  // Index 0 is the hit area and index 1 recorder "a", so this relies on the order in which SetUp
  // adds the components.
  button->components()[2]->SetEnabled(false);  // recorder "b"
  h.Press({270, 480});
  h.Release({270, 480});
  h.Step(2);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.down", "a.up"}));
}

// The camera turns (2, 0) into pixel (462, 480), the centre of the other object.
TEST_F(PointerDispatch, HarnessPressesAtWorldPointsThroughTheCamera) {
  h.PressWorld({2.f, 0.f, 0.f});
  h.Step(1);
  h.ReleaseWorld({2.f, 0.f, 0.f});
  h.Step(1);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"o.down", "o.up"}));
}

// The hook is asked with the screen pixel: 480 is above 400, so the press is claimed before any
// area is tested, and the release must not reach the button either.
TEST_F(PointerDispatch, UiThatTakesThePointerKeepsItFromHitAreas) {
  PointerSystem::uiTakesPointer = [](Vector2 px) { return px.y > 400.f; };
  h.Press({270, 480});
  h.Step(1);
  h.Release({270, 480});
  h.Step(1);
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(PointerDispatch, PressOnNothingAndTapQueuedTogether) {
  // A press and release queued together arrive in two frames: the press at its own point.
  h.Press({10, 10});
  h.Release({10, 10});
  h.Step(2);
  EXPECT_TRUE(g_calls.empty());
  h.Press({462, 480});
  h.Release({462, 480});
  // One step delivers only the press; the release waits for the next, so even a quick tap is seen
  // as pressed for a frame.
  h.Step(1);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"o.down"}));
  h.Step(1);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"o.down", "o.up"}));
}

// The object is gone by the time the release arrives, so the remembered press must not lead to a
// call on a destroyed component.
TEST_F(PointerDispatch, NoReleaseForAnObjectDestroyedMeanwhile) {
  h.Press({462, 480});
  h.Step(1);
  Destroy(other);
  h.Step(1);
  h.Release({462, 480});
  h.Step(1);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"o.down"}));
}

// ---- Draw list ---------------------------------------------------------------------------

class DrawList : public ::testing::Test {
 protected:
  Harness h;
  void SetUp() override { MakeCamera({0, 0, -10}); }
};

// Each rule is set against the ones after it: jewel_order1 is the farthest of the jewels at z 9
// but is drawn last among them because of its order, and the background is drawn first although z
// -9 puts it nearest to the camera.
TEST_F(DrawList, OrderIsLayerThenOrderThenFartherZThenHierarchy) {
  // Created in a scrambled order on purpose.
  MakeSprite("top", {0, 0, 5}, "Top");
  MakeSprite("jewel_near", {0, 0, -1}, "Jewel");
  MakeSprite("jewel_far", {0, 0, 3}, "Jewel");
  MakeSprite("jewel_order1", {0, 0, 9}, "Jewel", 1);
  GameObject* board = MakeSprite("board", {0, 0, 0}, "Board");
  MakeSprite("board_child_a", {0, 0, 0}, "Board", 0, &board->transform);
  MakeSprite("board_child_b", {0, 0, 0}, "Board", 0, &board->transform);
  MakeSprite("background", {0, 0, -9}, "Background");
  h.Step(1);
  EXPECT_EQ(Renderer::DrawnObjects(),
            (std::vector<std::string>{"background", "board", "board_child_a", "board_child_b", "jewel_far", "jewel_near",
                                      "jewel_order1", "top"}));
  EXPECT_EQ(Renderer::DrawnSprites().front(), "art_background");
}

// Each hidden sprite has a single reason to be missing and would otherwise be drawn. The sprite at
// 3.2 spans 2.7 to 3.7 and stays listed, so culling must go by the box and not by the centre.
TEST_F(DrawList, WhatIsNotOnScreenIsNotListed) {
  MakeSprite("shown", {0, 0, 0});
  MakeSprite("inactive", {0, 0, 0})->SetActive(false);
  MakeSprite("disabled", {0, 0, 0})->GetComponent<SpriteRenderer>()->SetEnabled(false);
  MakeSprite("no_art", {0, 0, 0})->GetComponent<SpriteRenderer>()->sprite = "";
  MakeSprite("invisible", {0, 0, 0})->GetComponent<SpriteRenderer>()->SetAlpha(0.f);
  MakeSprite("far_right", {4.f, 0, 0});   // the screen ends at x = 2.8125
  MakeSprite("edge", {3.2f, 0, 0});       // overlaps the edge by 0.1
  GameObject* hidden = GameObject::Create("HiddenParent");
  hidden->SetActive(false);
  MakeSprite("child_of_hidden", {0, 0, 0}, "Default", 0, &hidden->transform);
  h.Step(1);
  EXPECT_EQ(Renderer::DrawnObjects(), (std::vector<std::string>{"shown", "edge"}));
}

// The parent doubles the child's offset (1, 0) to (2, 0), the turn makes it (0, 2), and adding (1,
// 1) gives the (1, 3) named below.
TEST_F(DrawList, BoxesGoThroughTheCameraAndTheParents) {
  // 96 pixels a unit at 540 × 960 with half-height 5; the screen centre is (270, 480), y down.
  GameObject* parent = GameObject::Create("Parent");
  parent->transform.localPosition = {1.f, 1.f, 0.f};
  parent->transform.localScale = {2.f, 2.f, 1.f};
  parent->transform.localRotationZ = 90.f;
  GameObject* child = MakeSprite("child", {1.f, 0.f, 0.f}, "Default", 0, &parent->transform);
  auto* sr = child->GetComponent<SpriteRenderer>();
  sr->size = {1.f, 0.5f};
  sr->pivot = {0.f, 0.f};  // bottom-left at the object
  sr->color = Color{1.f, 0.5f, 0.25f, 0.75f};
  MakeSprite("plain", {-1.f, -2.f, 0.f});
  h.Step(1);
  const auto& list = Renderer::DrawList();
  ASSERT_EQ(list.size(), 2u);
  // The child sits at world (1, 3); its 1 × 0.5 box becomes 2 × 1 world units turned 90°,
  // so its centre is (1 - 0.5, 3 + 1) = (0.5, 4).
  const DrawCommand& c = list[0];
  EXPECT_EQ(c.object, "child");
  EXPECT_EQ(c.kind, DrawCommand::Kind::Sprite);
  EXPECT_NEAR(c.w, 192.f, 1e-3f);
  EXPECT_NEAR(c.h, 96.f, 1e-3f);
  // A command holds the box as it lies before turning, with rotation applied about its centre, so
  // the centre is x + w / 2. Here it is pixel (318, 96), while x and y themselves are 222 and 48.
  EXPECT_NEAR(c.x + c.w / 2, 270.f + 0.5f * 96.f, 1e-3f);
  EXPECT_NEAR(c.y + c.h / 2, 480.f - 4.f * 96.f, 1e-3f);
  EXPECT_NEAR(c.rotation, 90.f, 1e-3f);
  EXPECT_EQ(c.color, sr->color);
  EXPECT_FALSE(c.flipX);
  const DrawCommand& p = list[1];
  // World (-1, -2) is pixel (174, 672) with y down; half of the 96 pixel box off each gives the
  // corner (126, 624).
  EXPECT_NEAR(p.x, 270.f - 96.f - 48.f, 1e-3f);
  EXPECT_NEAR(p.y, 480.f + 192.f - 48.f, 1e-3f);
  EXPECT_NEAR(p.w, 96.f, 1e-3f);
  EXPECT_NEAR(p.rotation, 0.f, 1e-3f);
}

// One negative axis is a mirror and sets flipX; two make a half turn and must not. The sign of the
// angle is ignored because 180 and -180 are the same turn.
TEST_F(DrawList, NegativeScaleMirrors) {
  MakeSprite("mirrored", {0, 0, 0})->transform.localScale = {-1.f, 1.f, 1.f};
  GameObject* both = MakeSprite("upside_down", {0, 0, 0});
  both->transform.localScale = {-1.f, -1.f, 1.f};  // a half turn, not a mirror
  h.Step(1);
  const auto& list = Renderer::DrawList();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_TRUE(list[0].flipX);
  EXPECT_NEAR(list[0].rotation, 0.f, 1e-3f);
  EXPECT_FALSE(list[1].flipX);
  EXPECT_NEAR(std::fabs(list[1].rotation), 180.f, 1e-3f);
}

// The collector runs while a frame is drawn, and what it submits is sorted among the sprites
// rather than added at the end.
TEST_F(DrawList, SubmittedCommandsTakeTheirLayersPlace) {
  MakeSprite("effect", {0, 0, 0}, "Effect");
  MakeSprite("over", {0, 0, 0}, "Top");
  MakeSprite("board", {0, 0, 0}, "Board");
  Renderer::AddCollector("test", [] {
    DrawCommand ui;
    ui.kind = DrawCommand::Kind::Text;
    ui.text = "Score";
    ui.object = "ScoreText";
    ui.w = ui.h = 10.f;
    Renderer::Submit(ui);  // no layer: the UI layer
    DrawCommand shade;
    shade.kind = DrawCommand::Kind::Fill;
    shade.object = "Shade";
    shade.layer = "Board";
    // The second argument is the order within the layer: 5 puts the shade after the board sprite,
    // whose order is 0.
    Renderer::Submit(shade, 5);
  });
  h.Step(1);
  // Taking the collector away leaves the recorded list as it was, so the checks below still see
  // the last frame. Only the next step draws without it.
  Renderer::RemoveCollector("test");
  EXPECT_EQ(Renderer::DrawnObjects(), (std::vector<std::string>{"board", "Shade", "effect", "ScoreText", "over"}));
  EXPECT_EQ(Renderer::DrawList()[3].layer, "UI");
  h.Step(1);
  EXPECT_EQ(Renderer::DrawnObjects(), (std::vector<std::string>{"board", "effect", "over"}));
}

// The first step carries out the destruction; the list checked comes from the second, which starts
// with no camera.
TEST_F(DrawList, NoCameraNoSprites) {
  Destroy(Camera::main->gameObject);
  MakeSprite("lost", {0, 0, 0});
  h.Step(2);
  EXPECT_TRUE(Renderer::DrawList().empty());
}

// The exact comparisons hold for the measuring used when no backend is set, so the test stops at
// once if there is one. In UTF-8 "Stärke" has seven bytes but six characters and must be as wide
// as "Starke".
TEST(HeadlessText, MeasureGrowsWithTheTextAndItsLines) {
  Harness h;
  ASSERT_EQ(Renderer::Backend(), nullptr);
  Vector2 one = Renderer::MeasureText("Level", 20);
  Vector2 two = Renderer::MeasureText("Level 12", 20);
  Vector2 big = Renderer::MeasureText("Level", 40);
  Vector2 lines = Renderer::MeasureText("Level\nLevel", 20);
  Vector2 utf = Renderer::MeasureText("Stärke", 20);
  EXPECT_GT(two.x, one.x);
  EXPECT_NEAR(big.x, 2.f * one.x, 1.f);
  EXPECT_EQ(lines.x, one.x);
  EXPECT_EQ(lines.y, 2.f * one.y);
  EXPECT_EQ(utf.x, Renderer::MeasureText("Starke", 20).x);  // counted in characters, not bytes
  EXPECT_GT(Renderer::MeasureText("Level", 20, true).x, one.x);
}

// The index is the layer's place in the drawing order, lowest first. A misspelt layer is not an
// error: it is drawn and sorted with "Default".
TEST(SortingLayers, UnknownNamesDrawAsDefault) {
  EXPECT_EQ(Renderer::SortingLayerIndex("Background"), 0);
  EXPECT_EQ(Renderer::SortingLayerIndex("Top"), 6);
  EXPECT_EQ(Renderer::SortingLayerIndex("Nonsense"), Renderer::SortingLayerIndex("Default"));
}

}  // namespace

// World text: centred on its object at its height in pixels, sorted with sprites, culled.
TEST(WorldText, DrawnCentredAtItsHeightAndCulledOffScreen) {
  // A size of its own makes the sums easy: 1000 pixels over 10 units are 100 a unit, with the
  // centre at (250, 500).
  Harness h({.width = 500, .height = 1000});
  GameObject* cam = GameObject::Create("Cam");
  cam->tag = "MainCamera";
  cam->transform.localPosition = {0.f, 0.f, -10.f};
  cam->AddComponent<Camera>()->orthographicSize = 5.f;  // 100 px a unit
  // The height is in world units. The third text stands at y 9, well past the view's upper end at
  // 5, so it must not be listed.
  struct Case { const char* name; Vector3 at; float height; bool drawn; };
  const Case cases[] = {
      {"Centre", {0.f, 0.f, 0.f}, 0.3f, true},
      {"Right", {2.f, 1.f, 0.f}, 0.5f, true},
      {"Above", {0.f, 9.f, 0.f}, 0.3f, false},
  };
  for (const Case& c : cases) {
    GameObject* o = GameObject::Create(c.name);
    o->transform.localPosition = c.at;
    auto* t = o->AddComponent<TextRenderer>();
    t->text = "37";
    t->height = c.height;
  }
  h.Step(1);
  for (const Case& c : cases) {
    const DrawCommand* found = nullptr;
    for (const DrawCommand& d : Renderer::DrawList())
      if (d.object == c.name) found = &d;
    // A culled text is expected to have no command, so the pointer may rightly be null; the next
    // line skips the remaining checks for it.
    ASSERT_EQ(found != nullptr, c.drawn) << c.name;
    if (!found) continue;
    EXPECT_EQ(found->kind, DrawCommand::Kind::Text);
    EXPECT_EQ(found->text, "37");
    // Rounds as a float product such as 0.3 × 100 may not be exactly 30, and a bare cast would cut
    // off a value just below.
    EXPECT_EQ(found->fontPx, static_cast<int>(std::lround(c.height * 100.f)));
    // For "Right" the centre is pixel (250 + 200, 500 - 100) = (450, 400). The centre is checked
    // rather than the corner because the width depends on how the text is measured.
    EXPECT_NEAR(found->x + found->w * 0.5f, 250.f + c.at.x * 100.f, 0.5f);
    EXPECT_NEAR(found->y + found->h * 0.5f, 500.f - c.at.y * 100.f, 0.5f);
  }
}

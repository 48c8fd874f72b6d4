// The keyboard cursor: which targets it moves between, where each arrow takes it, that select
// taps exactly its target through the pointer, and that a mouse press hides it.
#include <gtest/gtest.h>

#include <map>

#include "platform/backend/headless/Harness.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/HitArea.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/KeyCursor.h"
#include "platform/ui/RectTransform.h"

namespace {

struct Presses : Component {
  int* count = nullptr;
  void OnPointerUp() override { ++*count; }
};

class KeyCursorTest : public ::testing::Test {
 protected:
  // Screen 480 × 800: a row of three buttons near the top, a 3 × 3 grid of world cells below.
  void SetUp() override {
    KeyCursor::Install();
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>()->orthographicSize = 5.f;  // 10 units high: 80 px a unit
    canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>()->mode = Canvas::Mode::ScreenOverlay;
    for (int i = 0; i < 3; ++i) buttons.push_back(MakeButton(std::to_string(i).insert(0, 1, 'b'), {-150.f + 150.f * i, 330.f}));
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 3; ++x) {
        GameObject* c = GameObject::Create("cell" + std::to_string(x) + std::to_string(y));
        c->transform.localPosition = Vector3(static_cast<float>(x - 1), static_cast<float>(y - 1), 0.f);
        c->AddComponent<HitArea>()->size = {0.9f, 0.9f};
        c->AddComponent<Presses>()->count = &cellTaps[c->name];
        cells[{x, y}] = c;
      }
    h.Step(1);
  }
  void TearDown() override { KeyCursor::Uninstall(); }

  GameObject* MakeButton(const std::string& name, Vector2 pos) {
    GameObject* o = GameObject::Create(name, &canvas->transform);
    o->AddComponent<RectTransform>()->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, {120.f, 60.f});
    o->AddComponent<Image>()->sprite = "ui_button_pill_green";
    o->AddComponent<Button>()->AddListener([this, name] { ++clicks[name]; });
    return o;
  }
  void Keys(std::initializer_list<NavKey> keys) {
    for (NavKey k : keys) {
      Input::QueueNav(k);
      h.Step(1);
    }
    h.Step(2);  // a select's press and release
  }
  std::string On() const { return KeyCursor::Target() ? std::string(KeyCursor::Target()->name) : "-"; }

  Harness h{{.width = 480, .height = 800}};
  GameObject* canvas = nullptr;
  std::vector<GameObject*> buttons;
  std::map<std::pair<int, int>, GameObject*> cells;
  std::map<std::string, int> clicks, cellTaps;
};
}  // namespace

TEST_F(KeyCursorTest, FirstKeyShowsTheCursorInTheMiddleWithoutMoving) {
  EXPECT_FALSE(KeyCursor::Visible());
  Keys({NavKey::Right});
  EXPECT_TRUE(KeyCursor::Visible());
  EXPECT_EQ(On(), "cell11");  // nearest the middle of the screen
}

TEST_F(KeyCursorTest, ArrowsStepOneCellOrButtonAtATime) {
  struct Case {
    std::vector<NavKey> keys;
    const char* lands;
  } cases[] = {
      {{NavKey::Left}, "cell01"},
      {{NavKey::Right, NavKey::Right}, "cell21"},  // no further right: stays
      {{NavKey::Down}, "cell10"},
      {{NavKey::Up, NavKey::Up}, "b1"},  // from the grid's top row up to the buttons
      {{NavKey::Up, NavKey::Up, NavKey::Left}, "b0"},
      {{NavKey::Up, NavKey::Up, NavKey::Right, NavKey::Down}, "cell22"},
  };
  for (const auto& c : cases) {
    KeyCursor::Reset();
    Keys({NavKey::Up});  // shows it on cell11
    ASSERT_EQ(On(), "cell11");
    for (NavKey k : c.keys) Keys({k});
    EXPECT_EQ(On(), c.lands);
  }
}

TEST_F(KeyCursorTest, SelectTapsExactlyItsTargetThroughThePointer) {
  Keys({NavKey::Up, NavKey::Left, NavKey::Select});
  EXPECT_EQ(cellTaps["cell01"], 1);
  EXPECT_EQ(cellTaps.size() == 9 ? cellTaps["cell11"] : 0, 0);
  Keys({NavKey::Up, NavKey::Up, NavKey::Select});
  EXPECT_EQ(On(), "b0");
  EXPECT_EQ(clicks["b0"], 1);
  EXPECT_EQ(clicks["b1"] + clicks["b2"], 0);
  EXPECT_TRUE(KeyCursor::Visible()) << "its own tap leaves it shown";
}

TEST_F(KeyCursorTest, WhatThePointerCannotReachIsSkipped) {
  // A panel in front of the middle button: a tap there would hit the panel.
  GameObject* panel = GameObject::Create("panel", &canvas->transform);
  panel->AddComponent<RectTransform>()->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 330.f}, {130.f, 80.f});
  panel->AddComponent<Image>();
  buttons[2]->GetComponent<Button>()->interactable = false;
  h.Step(1);
  Keys({NavKey::Up, NavKey::Up, NavKey::Up});
  EXPECT_EQ(On(), "b0");
  Keys({NavKey::Right});
  // The covered and the switched-off buttons are no targets: right of b0 the next is the board.
  EXPECT_EQ(On(), "cell12");
}

TEST_F(KeyCursorTest, MousePressHidesItAndAGoneTargetHandsOverToTheNearest) {
  Keys({NavKey::Up, NavKey::Right});
  ASSERT_EQ(On(), "cell21");
  cells[{2, 1}]->SetActive(false);
  h.Step(1);
  EXPECT_EQ(On(), "cell20");  // as near as cell22, found first
  EXPECT_TRUE(KeyCursor::Box().x1 > KeyCursor::Box().x0);
  h.Press({10.f, 10.f});
  h.Step(1);
  h.Release({10.f, 10.f});
  h.Step(1);
  EXPECT_FALSE(KeyCursor::Visible());
  bool drawn = false;
  for (const auto& c : Renderer::DrawList()) drawn = drawn || c.object == "KeyCursor";
  EXPECT_FALSE(drawn);
}

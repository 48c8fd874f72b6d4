// The showcase scene run headless: what it draws and how its pieces answer taps.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/backend/headless/Harness.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "app/Showcase.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Toggle.h"

namespace {

// Loads the showcase afresh for each test, since gtest builds a new fixture object every time. The
// recorded audio calls are static and outlive the harness, so they are reset before the scene
// loads and again afterwards; otherwise Heard could find a sound from an earlier test.
class ShowcaseTest : public ::testing::Test {
 protected:
  Harness h;
  void SetUp() override {
    AudioDevice::Reset();
    RegisterShowcase();
    h.LoadScene("Showcase");
    // DrawsEveryPiece reads the draw list straight after this, so these frames have to be enough
    // for the scene to be drawn.
    h.Step(2);
  }
  void TearDown() override { AudioDevice::Reset(); }

  // EXPECT and not ASSERT, because ASSERT can't be used in a function that returns a value. A
  // missing object records a failure with its path and the test goes on with the point (0, 0).
  Vector2 CenterOf(const std::string& path) {
    GameObject* o = GameObject::Find(path);
    EXPECT_NE(o, nullptr) << path;
    return o ? o->GetComponent<RectTransform>()->ScreenCenter() : Vector2{};
  }
  // A frame runs between press and release, so the input code sees them as two separate events.
  void Tap(Vector2 px) {
    h.Press(px);
    h.Step(1);
    h.Release(px);
    h.Step(1);
  }
  // Matches the whole text of a call, against all calls since SetUp. It can't tell when a sound
  // was played or how often.
  bool Heard(const std::string& call) const {
    const auto& calls = AudioDevice::RecordedCalls();
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }
  static bool Has(const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
  }
};

TEST_F(ShowcaseTest, DrawsEveryPiece) {
  const auto sprites = Renderer::DrawnSprites();
  for (const char* s : {"bg_home", "jewel_0", "jewel_6", "ui_emblem", "ui_panel_wide", "ui_timebar_fill",
                        "ui_button_round_violet", "ui_button_pill_green", "icon_sound_on", "icon_music_on"})
    EXPECT_TRUE(Has(sprites, s)) << s;
  // The flags gather over the whole draw list, so the test does not depend on the order in which
  // the pieces are drawn.
  bool title = false, radial = false, horizontal = false;
  for (const DrawCommand& c : Renderer::DrawList()) {
    title = title || (c.kind == DrawCommand::Kind::Text && c.text == "Lustrane");
    radial = radial || (c.object == "Sweep" && c.fillMethod == 3);
    horizontal = horizontal || (c.object == "Fill" && c.fillMethod == 1);
  }
  EXPECT_TRUE(title);
  EXPECT_TRUE(radial);
  EXPECT_TRUE(horizontal);
  EXPECT_FALSE(Has(Renderer::DrawnObjects(), "Card")) << "the popup waits for the Play button";
  EXPECT_TRUE(Heard("play music_menu loop vol 0.55"));
}

TEST_F(ShowcaseTest, PlayOpensThePopupOverABlockerAndOkClosesIt) {
  Tap(CenterOf("Main/Controls/Play"));
  EXPECT_TRUE(Heard("oneshot click"));
  GameObject* popup = GameObject::Find("Popup");
  ASSERT_NE(popup, nullptr);
  h.RunSeconds(2.f);
  EXPECT_TRUE(Has(Renderer::DrawnObjects(), "Card"));
  EXPECT_TRUE(Heard("oneshot star_arrival")) << "the stars' clip event";
  // While open, the blocker keeps the jewels from being tapped.
  GameObject* gem = GameObject::Find("Jewels/slot3/gem");
  ASSERT_NE(gem, nullptr);
  // The sprite is the evidence: a tap that got through would move the jewel on to its next colour
  // within the second run below.
  const std::string before = gem->GetComponent<SpriteRenderer>()->sprite;
  // Jewels stand in the world, so their position goes through the camera to become pixels; UI
  // elements use CenterOf instead.
  Tap(Camera::main->WorldToScreenPoint(gem->transform.position()).xy());
  h.RunSeconds(1.f);
  EXPECT_EQ(gem->GetComponent<SpriteRenderer>()->sprite, before);

  Tap(CenterOf("Popup/Card/OK"));
  h.RunSeconds(1.f);
  EXPECT_FALSE(GameObject::Find("Popup")) << "closed after its tween ran back";
  EXPECT_FALSE(Has(Renderer::DrawnObjects(), "Card"));
}

TEST_F(ShowcaseTest, TappingAJewelPopsItWithSparklesAndTheNextColour) {
  GameObject* gem = GameObject::Find("Jewels/slot2/gem");
  ASSERT_NE(gem, nullptr);
  EXPECT_EQ(gem->GetComponent<SpriteRenderer>()->sprite, "jewel_2");
  Tap(Camera::main->WorldToScreenPoint(gem->transform.position()).xy());
  // Soon enough after the tap to catch the sparkles in flight; a second later the test expects
  // them to be gone.
  h.Step(6);
  EXPECT_TRUE(Heard("oneshot jewel_break"));
  EXPECT_TRUE(Has(Renderer::DrawnObjects(), "sparkle"));
  h.RunSeconds(1.f);
  EXPECT_EQ(gem->GetComponent<SpriteRenderer>()->sprite, "jewel_3");
  EXPECT_NEAR(gem->transform.localScale.x, 1.f, 1e-4f) << "grown back in";
  EXPECT_FALSE(Has(Renderer::DrawnObjects(), "sparkle")) << "sparkles leave when their tween ends";
}

TEST_F(ShowcaseTest, SoundToggleMutesAndTheListPlaysItsSounds) {
  Tap(CenterOf("Main/Sounds/Content/Row lock_break"));
  EXPECT_TRUE(Heard("oneshot lock_break"));
  auto* toggle = GameObject::Find("Main/Controls/Sound")->GetComponent<Toggle>();
  Tap(CenterOf("Main/Controls/Sound"));
  EXPECT_FALSE(toggle->isOn);
  Tap(CenterOf("Main/Sounds/Content/Row click"));
  // The muted call has its own text, so a plain "oneshot click" recorded earlier can't satisfy
  // this.
  EXPECT_TRUE(Heard("oneshot click muted"));
  // Dragging the list scrolls it.
  auto* scroll = GameObject::Find("Main/Sounds")->GetComponent<ScrollRect>();
  const Vector2 c = CenterOf("Main/Sounds");
  h.Press(c);
  h.Step(1);
  // Six moves of 15 pixels, one a frame, end at 90, the very point of the release. A gradual path
  // makes this a drag and not a jump.
  for (int i = 1; i <= 6; ++i) {
    h.Move({c.x, c.y + 15.f * i});
    h.Step(1);
  }
  h.Release({c.x, c.y + 90.f});
  h.RunSeconds(2.f);
  EXPECT_LT(scroll->verticalNormalizedPosition(), 1.f);
}

}  // namespace

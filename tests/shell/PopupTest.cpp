// Popups: the dimmed background behind each, its fades, the four close sequences and their
// delays, the self-closing target popup, and the opener finding its canvas after a scene change.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/anim/Animator.h"
#include "platform/anim/Tween.h"
#include "platform/audio/AudioDevice.h"
#include "platform/backend/headless/Harness.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "scenes/GameScenes.h"
#include "shell/Popup.h"
#include "shell/PopupOpener.h"

namespace {

// A popup template as the scenes make them: a panel with a scale tween and the state pair
// `first`/`second` (the first state is the one it opens in).
Template PopupTemplate(const std::string& name, const std::string& first = "Open", const std::string& second = "Close") {
  // The state names are captured by value, since the builder runs later, once for each popup the
  // opener makes.
  return {name, [first, second](GameObject& o) {
            o.AddComponent<RectTransform>()->sizeDelta = {300.f, 200.f};
            o.AddComponent<Image>();
            auto* tw = o.AddComponent<Tween>();
            // The scale grows from half to full size. A factor below 1 later on is how a test sees
            // the close animation running.
            tw->from = {0.5f, 0.5f, 1.f};
            tw->to = {1.f, 1.f, 1.f};
            auto* anim = o.AddComponent<Animator>();
            AnimationClip a(first), b(second);
            anim->AddState(first, a);
            anim->AddState(second, b);
            o.AddComponent<Popup>();
          }};
}

// Gives each test a scene with the popup canvas and an opener holding a "RatePopup" template.
// Tests swap popupPrefab to get a popup with another name or other states.
class Popups : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneManager::Register("WithCanvas", [] {
      AddPersistentControllers();
      // A canvas with another name is made first, so an opener that took just any canvas would put
      // its popups in the wrong place.
      GameObject::Create("Other")->AddComponent<Canvas>();
      GameObject::Create(Popup::kCanvasName)->AddComponent<Canvas>()->sortingOrder = 50;
    });
    h.LoadScene("WithCanvas");
    h.Step(1);
    opener = GameObject::Create("Opener")->AddComponent<PopupOpener>();
    opener->popupPrefab = PopupTemplate("RatePopup");
    // The opener gets a frame to start up before a test uses it.
    h.Step(1);
  }
  void TearDown() override {
    // The time scale is static, and the frozen clock test leaves it at 0, which would stop game
    // time in the tests that follow.
    Time::timeScale = 1.f;
    SceneManager::Reset(false);
  }
  // A Ref turns false once its object is destroyed, which a raw pointer can't show.
  static bool Alive(const Ref<GameObject>& o) { return static_cast<bool>(o); }
  // The popup and its background must both still exist when this is called.
  static float BgAlpha(Popup* p) { return p->m_background->GetComponent<Image>()->color.a; }
  Harness h;
  PopupOpener* opener = nullptr;
};

TEST_F(Popups, BackgroundSitsRightBehindThePopupAndFadesInOverFourTenths) {
  GameObject* canvas = GameObject::Find(Popup::kCanvasName);
  GameObject::Create("Earlier", &canvas->transform);  // something already on the canvas
  GameObject* obj = opener->OpenPopup(false);
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(obj->name, "RatePopup(Clone)");
  Popup* p = obj->GetComponent<Popup>();
  ASSERT_TRUE(p->m_background);
  GameObject* bg = p->m_background.get();
  EXPECT_EQ(bg->name, "PopupBackground");
  EXPECT_EQ(bg->transform.parent(), &canvas->transform);
  EXPECT_EQ(obj->transform.parent(), &canvas->transform);
  // Siblings are drawn in order, so being exactly one place before the popup puts the background
  // over "Earlier" and under the popup itself.
  EXPECT_EQ(bg->transform.GetSiblingIndex() + 1, obj->transform.GetSiblingIndex());
  EXPECT_EQ(canvas->transform.GetChild(0)->gameObject->name, "Earlier");
  // The background covers the whole canvas and starts see-through.
  auto* rt = bg->GetComponent<RectTransform>();
  EXPECT_EQ(rt->anchorMin, (Vector2{0.f, 0.f}));
  EXPECT_EQ(rt->anchorMax, (Vector2{1.f, 1.f}));
  EXPECT_FLOAT_EQ(BgAlpha(p), 0.f);
  Color c = bg->GetComponent<Image>()->color;
  EXPECT_NEAR(c.r, 10.f / 255.f, 1e-6f);
  h.RunSeconds(0.2f);
  // The alpha rises by 0.6 in 0.4 s, or 1.5 a second, so the tolerance of 0.03 allows 0.02 s, a
  // little over one frame.
  EXPECT_NEAR(BgAlpha(p), 0.3f, 0.03f);  // halfway to 0.6
  h.RunSeconds(0.25f);
  EXPECT_FLOAT_EQ(BgAlpha(p), 0.6f);
}

// One way of closing, started from a given state. When expected equals opensIn, the sequence has
// no clip to play from that state.
struct CloseCase {
  const char* name;
  void (Popup::*close)();
  const char* opensIn;    // the state the popup is in when closed
  const char* expected;   // the state afterwards
  float delay;
  bool click;
};

// Runs each sequence on a fresh popup and checks, in order of time, the state at once, the click,
// the faded background, and the removal just before and just after the delay.
TEST_F(Popups, EachCloseSequenceFadesTheBackgroundAndRemovesBothAfterItsDelay) {
  const CloseCase cases[] = {
      {"Close", &Popup::Close, "Open", "Close", 0.5f, true},
      {"CloseNoSound", &Popup::CloseNoSound, "Open", "Close", 0.5f, false},
      {"Closed", &Popup::Closed, "Opened", "Closed", 0.7f, true},
      {"ClosedNoSound", &Popup::ClosedNoSound, "Opened", "Closed", 0.7f, false},
      // Not in the state the pair starts from: no close clip, still faded and removed.
      {"Close from Opened", &Popup::Close, "Opened", "Opened", 0.5f, true},
      {"Closed from Open", &Popup::Closed, "Open", "Open", 0.7f, true},
  };
  for (const CloseCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The second state completes the pair: "Open" goes with "Close", and "Opened" with "Closed".
    opener->popupPrefab = PopupTemplate("Menu", c.opensIn, std::string(c.opensIn) == "Open" ? "Close" : "Closed");
    // The other pair's state too, so "play Close" is possible from either template.
    GameObject* obj = opener->OpenPopup(false);
    auto* anim = obj->GetComponent<Animator>();
    anim->AddState("Close", AnimationClip("Close"));
    anim->AddState("Closed", AnimationClip("Closed"));
    // Longer than the 0.4 s fade-in, so closing starts from a fully shown background and a settled
    // scale.
    h.RunSeconds(0.5f);
    ASSERT_TRUE(anim->IsInState(c.opensIn));
    Popup* p = obj->GetComponent<Popup>();
    // Refs are taken before closing because they are what tells about the removal. The raw
    // pointers p, anim and scale must not be used after it.
    Ref<GameObject> self(obj), bg = p->m_background;
    auto* scale = obj->GetComponent<Tween>();
    AudioDevice::ClearRecordedCalls();
    (p->*c.close)();
    EXPECT_TRUE(anim->IsInState(c.expected));
    // The click is played at the end of the frame, so it is recorded only after a step.
    h.Step(1);
    const auto& calls = AudioDevice::RecordedCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "oneshot click"), c.click ? 1 : 0);
    // With the step above this makes about 0.227 s since closing, by which time the background
    // must have faded out although both objects still exist.
    h.RunSeconds(0.21f);
    EXPECT_FLOAT_EQ(bg->GetComponent<Image>()->color.a, 0.f);
    // The close animation runs only with the close state.
    EXPECT_EQ(scale->factor() < 1.f, std::string(c.expected) != c.opensIn);
    // Together with the first step and the 0.21 s this ends one frame short of the delay: for 0.5
    // s, at about 0.483 s. The four frames after it reach 0.55 s, so the removal is pinned to a
    // window of four frames.
    h.RunSeconds(c.delay - 0.21f - 2.f / 60.f);
    EXPECT_TRUE(Alive(self) && Alive(bg));
    h.RunSeconds(4.f / 60.f);
    EXPECT_FALSE(Alive(self));
    EXPECT_FALSE(Alive(bg));
  }
}

TEST_F(Popups, ClosingRunsWhileTheGameClockIsFrozen) {
  GameObject* obj = opener->OpenPopup(false);
  Ref<GameObject> self(obj);
  // With game time stopped, the fade-in, the fade-out and the removal can only finish if they run
  // on real time.
  Time::timeScale = 0.f;
  h.RunSeconds(0.4f);
  EXPECT_NEAR(BgAlpha(obj->GetComponent<Popup>()), 0.6f, 1e-4f);
  obj->GetComponent<Popup>()->Close();
  h.RunSeconds(0.6f);
  EXPECT_FALSE(Alive(self));
}

TEST_F(Popups, TheTargetPopupClosesItselfAfterThreeSecondsAndOthersStay) {
  opener->popupPrefab = PopupTemplate("TargetPopup");
  Ref<GameObject> target(opener->OpenPopup(false));
  // The name starts with the target popup's name, so this one staying shows that a matching
  // beginning is not enough to close a popup.
  opener->popupPrefab = PopupTemplate("TargetPopupWide");
  Ref<GameObject> other(opener->OpenPopup(false));
  // Fetched while the popup is alive, because its m_background can't be reached once the popup is
  // gone.
  Ref<GameObject> bg = target->GetComponent<Popup>()->m_background;
  h.RunSeconds(2.9f);
  EXPECT_TRUE(Alive(target));
  h.RunSeconds(0.2f);
  EXPECT_FALSE(Alive(target));
  EXPECT_FALSE(Alive(bg));
  EXPECT_TRUE(Alive(other));
}

TEST_F(Popups, OpeningClicksAtTheEndOfTheFrameOnlyWhenAsked) {
  AudioDevice::ClearRecordedCalls();
  opener->OpenPopup(false);
  h.Step(1);
  EXPECT_TRUE(AudioDevice::RecordedCalls().empty());
  opener->OpenPopup(true);
  EXPECT_TRUE(AudioDevice::RecordedCalls().empty());  // not yet: at the end of the frame
  h.Step(1);
  // Exactly one entry, so the silent opening earlier in the test left no late click behind.
  EXPECT_EQ(AudioDevice::RecordedCalls(), std::vector<std::string>{"oneshot click"});
}

TEST_F(Popups, TheOpenerFindsTheNewCanvasAfterASceneChangeAndRefusesWithoutOne) {
  SceneManager::Register("Bare", [] { AddPersistentControllers(); });
  GameObject* keeper = GameObject::Create("Keeper");
  // The opener has to survive the scene loads, so that it is left holding a reference to a canvas
  // that is gone.
  keeper->DontDestroyOnLoad();
  auto* op = keeper->AddComponent<PopupOpener>();
  op->popupPrefab = PopupTemplate("RatePopup");
  h.Step(1);
  Ref<GameObject> first = op->m_canvas;
  ASSERT_TRUE(first);
  h.LoadScene("WithCanvas");
  // The old canvas went with its scene and the Ref shows it. OpenPopup then has to look the canvas
  // up by name again, which fills m_canvas anew.
  EXPECT_FALSE(first);
  GameObject* obj = op->OpenPopup(false);
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(obj->transform.parent()->gameObject->name, Popup::kCanvasName);
  EXPECT_TRUE(op->m_canvas);
  h.LoadScene("Bare");
  // This scene has no popup canvas, so there is nothing to put a popup on and the opener returns
  // null instead of making one.
  EXPECT_EQ(op->OpenPopup(false), nullptr);
}

}  // namespace

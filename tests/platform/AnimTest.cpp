// Clips, players, state animators and tweens, stepped through the headless frame loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/anim/Animation.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Tween.h"
#include "platform/backend/headless/Harness.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/render/SpriteRenderer.h"

namespace {

// Steps clips, animators and tweens through a Harness whose frames last 1/60 s, so expected poses
// follow from frame counts: 15 steps are 0.25 s. The curve and easing tables call Evaluate
// directly and need no frames; the fixtures build small object trees and read transforms, alpha
// and callbacks after each stretch of steps. Time::timeScale and the decor-unseen switch are
// shared by the whole process, so tests that change them set them back for those that follow.
// Several tests run the same scene seen and unseen and demand identical playhead times.
constexpr float kTol = 1e-4f;

// ---- Curves ----------------------------------------------------------------------------

struct CurveCase {
  const char* what;
  // True holds each key's value until the next key's time; false blends in a straight line between
  // them.
  bool stepped;
  float t;
  float want;
};

class CurveEvaluation : public ::testing::TestWithParam<CurveCase> {};

TEST_P(CurveEvaluation, LinearBetweenKeysHeldOutside) {
  const CurveCase& c = GetParam();
  // Between 0.5 s and 1 s the value goes from 2 to 4, so 0.625 s, a quarter of the way, gives 2.5.
  // Between 1 s and 2 s it falls from 4 to -4 and crosses 0 at 1.5 s.
  AnimationCurve curve{"", AnimProperty::LocalPositionX, {{0.5f, 2.f}, {1.f, 4.f}, {2.f, -4.f}}, c.stepped};
  EXPECT_NEAR(curve.Evaluate(c.t), c.want, kTol) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Keys, CurveEvaluation,
                         ::testing::Values(CurveCase{"before the first key", false, 0.f, 2.f},
                                           CurveCase{"on the first key", false, 0.5f, 2.f},
                                           CurveCase{"a quarter of the first span", false, 0.625f, 2.5f},
                                           CurveCase{"on a middle key", false, 1.f, 4.f},
                                           CurveCase{"falling span", false, 1.5f, 0.f},
                                           CurveCase{"after the last key", false, 9.f, -4.f},
                                           CurveCase{"stepped holds the earlier key", true, 0.99f, 2.f},
                                           CurveCase{"stepped takes a key at its time", true, 1.f, 4.f},
                                           CurveCase{"stepped after the last key", true, 3.f, -4.f}));

TEST(AnimationClip, KeysAreSortedAndLengthCoversEvents) {
  AnimationClip clip("c");
  // The keys are given last first; once sorted, 0.5 s lies halfway between 1 and 3 and gives 2.
  clip.Curve("", AnimProperty::LocalScaleX, {{1.f, 3.f}, {0.f, 1.f}});
  // Later than the last key at 1 s, so the event, not the curve, sets the clip's length of 1.5 s.
  clip.Event(1.5f, [](GameObject&) {});
  EXPECT_FLOAT_EQ(clip.curves[0].keys[0].time, 0.f);
  EXPECT_NEAR(clip.curves[0].Evaluate(0.5f), 2.f, kTol);
  EXPECT_FLOAT_EQ(clip.length(), 1.5f);
  EXPECT_FLOAT_EQ(AnimationClip("empty").length(), 0.f);
}

// ---- Animation player --------------------------------------------------------------------

class AnimationTest : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so each one starts with its own Harness, in place
  // before the test body makes any object.
  Harness h;

  // An object "Gem" with a child "glow" that has a sprite.
  GameObject* MakeGem() {
    // Returns a bare pointer; tests that build several gems in a loop destroy each one themselves
    // and step a frame before the next round.
    GameObject* gem = GameObject::Create("Gem");
    GameObject* glow = GameObject::Create("glow", &gem->transform);
    glow->AddComponent<SpriteRenderer>()->sprite = "jewel_0";
    return gem;
  }
};

TEST_F(AnimationTest, ClipAppliesCurvesToItselfAndChildAtChosenTimes) {
  GameObject* gem = MakeGem();
  auto* anim = gem->AddComponent<Animation>();
  anim->AddClip(AnimationClip("pulse")
                    .Curve("", AnimProperty::LocalPositionX, {{0.f, 0.f}, {1.f, 6.f}})
                    .Scale("glow", {{0.f, 1.f}, {0.5f, 2.f}})
                    .Rotate("glow", {{0.f, 0.f}, {1.f, 90.f}})
                    .Fade("glow", {{0.f, 1.f}, {1.f, 0.f}}));
  // The first row of checks is read with no frame stepped, so Play itself must put the clip's
  // first pose on the objects.
  ASSERT_TRUE(anim->Play("pulse"));
  Transform* glow = gem->transform.Find("glow");
  auto* sr = glow->gameObject->GetComponent<SpriteRenderer>();

  struct At {
    int frames;  // since Play
    float x, scale, rot, alpha;
  };
  // At frame 15, 0.25 s has passed: x is 6 * 0.25 = 1.5, rotation 90 * 0.25 = 22.5 and alpha 0.75.
  // The scale curve ends at 0.5 s, so it is halfway at 1.5 here and holds 2 from frame 30 on.
  const std::vector<At> checks = {{0, 0.f, 1.f, 0.f, 1.f},
                                  {15, 1.5f, 1.5f, 22.5f, 0.75f},
                                  {30, 3.f, 2.f, 45.f, 0.5f},
                                  {45, 4.5f, 2.f, 67.5f, 0.25f}};
  int done = 0;
  for (const At& c : checks) {
    // Rows give frames since Play, so only the difference from the row before is stepped: 0, then
    // 15 three times.
    h.Step(c.frames - done);
    done = c.frames;
    EXPECT_NEAR(gem->transform.localPosition.x, c.x, 1e-3f) << "frame " << c.frames;
    EXPECT_NEAR(glow->localScale.x, c.scale, 1e-3f) << "frame " << c.frames;
    EXPECT_NEAR(glow->localScale.y, c.scale, 1e-3f) << "frame " << c.frames;
    EXPECT_NEAR(glow->localRotationZ, c.rot, 1e-2f) << "frame " << c.frames;
    EXPECT_NEAR(sr->alpha(), c.alpha, 1e-3f) << "frame " << c.frames;
    EXPECT_TRUE(anim->IsPlaying("pulse"));
  }
  // Brings the total to 61 frames, one past the clip's 1 s end.
  h.Step(16);
  // Ended: last keys applied, the player stopped.
  EXPECT_FLOAT_EQ(gem->transform.localPosition.x, 6.f);
  EXPECT_FLOAT_EQ(sr->alpha(), 0.f);
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_FALSE(anim->IsPlaying("pulse"));
}

// A clip keeps the objects its paths named; each way the tree can change makes it look again
// and reach the child that path names now.
TEST_F(AnimationTest, ClipTargetsFollowEveryChangeOfTheTree) {
  struct Case {
    const char* what;
    // Changes the tree under `gem` (whose child "glow" the clip drives); returns the object
    // that "glow" names afterwards, or nullptr.
    GameObject* (*change)(GameObject* gem, GameObject* glow);
  };
  // Each change happens halfway through a running clip, after the path "glow" has already been put
  // to use, so a target remembered from before would show up as a wrong rotation below.
  const Case cases[] = {
      {"a sibling renamed into the name, placed first",
       [](GameObject* gem, GameObject* glow) {
         GameObject* other = GameObject::Create("other", &gem->transform);
         other->transform.SetAsFirstSibling();
         // The old child gives up the name before the new one takes it, so two children never
         // share it in this case; the twin case below covers the shared name.
         glow->name = "dim";
         other->name = "glow";
         return other;
       }},
      {"the child renamed away", [](GameObject*, GameObject* glow) -> GameObject* {
         glow->name = "dim";
         return nullptr;
       }},
      {"a same-named child moved in front",
       [](GameObject* gem, GameObject*) {
         GameObject* twin = GameObject::Create("glow", &gem->transform);
         // Two children are now called "glow", and the path must go to the first in sibling order,
         // which is this one.
         twin->transform.SetSiblingIndex(0);
         return twin;
       }},
      {"a same-named object reparented in front",
       [](GameObject* gem, GameObject*) {
         // Made without a parent and attached afterwards, so the tree changes through SetParent
         // and not through creation under the gem.
         GameObject* stray = GameObject::Create("glow");
         stray->transform.SetParent(&gem->transform);
         stray->transform.SetAsFirstSibling();
         return stray;
       }},
      {"the child destroyed and a new one made",
       [](GameObject* gem, GameObject* glow) {
         Destroy(glow);
         // Carries out the pending destroy at once, so the old child is gone before its
         // replacement is made.
         World::ProcessDestroys(Time::time);
         return GameObject::Create("glow", &gem->transform);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* gem = MakeGem();
    GameObject* glow = gem->transform.Find("glow")->gameObject;
    auto* anim = gem->AddComponent<Animation>();
    anim->AddClip(AnimationClip("spin").Rotate("glow", {{0.f, 0.f}, {1.f, 60.f}}));
    ASSERT_TRUE(anim->Play("spin"));
    h.Step(30);
    // 60 degrees over 1 s gives 30 after 30 frames; the 15 further frames after the change bring
    // the clip to 45.
    EXPECT_NEAR(glow->transform.localRotationZ, 30.f, 1e-2f);
    GameObject* now = c.change(gem, glow);
    h.Step(15);
    if (now) {
      EXPECT_NEAR(now->transform.localRotationZ, 45.f, 1e-2f);
    }
    for (auto& ch : gem->children_) {
      // A child the path no longer names is left as it was: the former target stays at the 30
      // degrees it had when the tree changed.
      if (ch.get() != now && !ch->destroyPending()) {
        EXPECT_NEAR(ch->transform.localRotationZ, ch.get() == glow ? 30.f : 0.f, 1e-2f);
      }
    }
    // The step lets the destroy take effect before the next case builds its own gem.
    Destroy(gem);
    h.Step(1);
  }
}

// A decor clip in a run that draws nothing: its looks stay as they are, its enabled switch and
// events still run on time; seen again, it poses as any clip.
TEST_F(AnimationTest, DecorClipsSkipOnlyTheirLooksWhileUnseen) {
  // The same clip runs both ways, so the seen run proves that the looks would have moved by then.
  for (bool unseen : {true, false}) {
    SCOPED_TRACE(unseen ? "unseen" : "seen");
    AnimationClip::SetDecorUnseen(unseen);
    GameObject* gem = MakeGem();
    auto* sr = gem->transform.Find("glow")->gameObject->GetComponent<SpriteRenderer>();
    auto* anim = gem->AddComponent<Animation>();
    int fired = 0;
    // At 0.25 s both looks are halfway, scale 2 and alpha 0.5, and the enabled switch and the
    // event fall on that same moment. Fifteen frames land exactly on it.
    anim->AddClip(AnimationClip("sparkle")
                      .Scale("glow", {{0.f, 1.f}, {0.5f, 3.f}})
                      .Fade("glow", {{0.f, 1.f}, {0.5f, 0.f}})
                      .SetPlayerEnabled(0.25f, false)
                      .Event(0.25f, [&](GameObject&) { ++fired; })
                      .Decor());
    ASSERT_TRUE(anim->Play("sparkle"));
    h.Step(15);
    Transform* glow = gem->transform.Find("glow");
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(anim->enabled());  // the switch applied at 0.25 s
    EXPECT_NEAR(glow->localScale.x, unseen ? 1.f : 2.f, 1e-3f);
    EXPECT_NEAR(sr->alpha(), unseen ? 1.f : 0.5f, 1e-3f);
    Destroy(gem);
    h.Step(1);
  }
  // The switch is static and would otherwise carry over into later tests.
  AnimationClip::SetDecorUnseen(false);
}

// A decor clip with nothing but looks only counts time while unseen: its playhead steps and
// ends in the same frames as when it poses, at any speed and through a frozen clock.
TEST_F(AnimationTest, AQuietDecorClipKeepsTimeAndEndsAsWhenSeen) {
  struct Case {
    float length, speed;
  };
  // In running frames these last 30, 30, 20 and 1: the length is divided by the speed, so 0.25 s
  // at half speed takes as long as 0.5 s at full speed.
  for (const Case c : {Case{0.5f, 1.f}, Case{0.25f, 0.5f}, Case{1.f, 3.f}, Case{1.f / 60.f, 1.f}}) {
    std::vector<float> times[2];
    for (bool unseen : {false, true}) {
      SCOPED_TRACE(testing::Message() << "length " << c.length << " speed " << c.speed << (unseen ? " unseen" : " seen"));
      AnimationClip::SetDecorUnseen(unseen);
      GameObject* gem = MakeGem();
      auto* anim = gem->AddComponent<Animation>();
      anim->SetSpeed(c.speed);
      anim->AddClip(AnimationClip("bounce").Scale("glow", {{0.f, 1.f}, {c.length, 2.f}}).Decor());
      ASSERT_TRUE(anim->Play("bounce"));
      // The limit turns a clip that fails to end into a failed check below instead of an endless
      // loop.
      for (int f = 0; f < 200 && anim->isPlaying(); ++f) {
        // Frames 7 to 13 are frozen, then 28 to 34, and so on: seven frames out of each 21.
        Time::timeScale = (f / 7) % 3 == 1 ? 0.f : 1.f;  // frozen now and then
        h.Step(1);
        // The first run fills times[0] and the unseen one times[1]. The -1 marks the frame in
        // which the player stopped, so the end is compared too.
        times[unseen].push_back(anim->isPlaying() ? anim->time() : -1.f);
      }
      Time::timeScale = 1.f;
      EXPECT_FALSE(anim->isPlaying());
      EXPECT_NEAR(gem->transform.Find("glow")->localScale.x, unseen ? 1.f : 2.f, 1e-6f);
      Destroy(gem);
      h.Step(1);
    }
    // Comparing the whole vectors also compares their lengths, so one run ending a frame later
    // fails as well.
    EXPECT_EQ(times[0], times[1]);  // bit for bit
  }
  AnimationClip::SetDecorUnseen(false);
}

// Notes a player's time (-1 once it stopped) on some frames, and may change it on one.
struct ClipWatch : Component {
  Animation* anim = nullptr;
  // Readings are taken on multiples of this, which leaves stretches in which the watcher does not
  // ask the player anything.
  int every = 1;
  int frame = 0;
  // Frames count up from 1, so -1 is never reached and an empty change is never called; calling an
  // empty std::function would throw.
  int changeAt = -1;
  std::function<void(Animation&)> change;
  std::vector<float> seen;
  void Update() override {
    ++frame;
    // The change comes before the reading, so a reading in the same frame must already show its
    // effect.
    if (frame == changeAt) change(*anim);
    if (frame % every == 0) seen.push_back(anim->isPlaying() ? anim->time() : -1.f);
  }
};

// Unseen, a quiet clip's player leaves the tick pass; whoever asks it anything, from before or
// after its place in the pass or between frames, gets what it would have had it ticked, and a
// change made to it takes effect from the same frame.
TEST_F(AnimationTest, AQuietClipAsleepAnswersAsIfItTicked) {
  struct Case {
    const char* what;
    bool loop;
    // Frame of the change, also used below to time the undoing of a hide or a switch-off; -1 for
    // cases without one.
    int at;
    std::function<void(Animation&)> change;
  };
  auto setActive = [](Animation& a, bool on) { a.gameObject->SetActive(on); };
  // The one-shot clip lasts 3 s, or 180 frames, so changes at 30 to 50 meet it in mid-play and the
  // one at 200 comes after its end. The looping clip lasts 0.4 s, or 24 frames, and has wrapped at
  // least once by frame 40.
  const Case cases[] = {
      {"left alone", false, -1, {}},
      {"looping, left alone", true, -1, {}},
      {"clock changing every frame", true, 1, [](Animation&) { Time::timeScale = 0.5f; }},
      {"hidden", false, 40, [&](Animation& a) { setActive(a, false); }},
      {"looping, hidden", true, 40, [&](Animation& a) { setActive(a, false); }},
      {"switched off", false, 40, [](Animation& a) { a.SetEnabled(false); }},
      {"faster", false, 30, [](Animation& a) { a.SetSpeed(2.5f); }},
      {"played again", false, 50, [](Animation& a) { a.Play("glint"); }},
      {"stopped", true, 50, [](Animation& a) { a.Stop(); }},
      {"seen again", true, 45, [](Animation&) { AnimationClip::SetDecorUnseen(false); }},
      {"hidden after its end", false, 200, [&](Animation& a) { setActive(a, false); }},
  };
  for (const Case& c : cases) {
    for (bool early : {true, false}) {
      // Index 0 holds the seen run and index 1 the unseen one, each with three lists: the early
      // watcher's, the late watcher's and the readings between frames.
      std::vector<std::vector<float>> watched[2];
      for (bool unseen : {false, true}) {
        SCOPED_TRACE(testing::Message() << c.what << (early ? ", early" : ", late") << (unseen ? ", unseen" : ", seen"));
        AnimationClip::SetDecorUnseen(unseen);
        // The tick pass goes in creation order: first, the player, last.
        GameObject* before = GameObject::Create("before");
        auto* first = before->AddComponent<ClipWatch>();
        GameObject* gem = MakeGem();
        auto* anim = gem->AddComponent<Animation>();
        GameObject* after = GameObject::Create("after");
        auto* last = after->AddComponent<ClipWatch>();
        AnimationClip clip("glint");
        clip.Scale("glow", {{0.f, 1.f}, {c.loop ? 0.4f : 3.f, 2.f}}).Looping(c.loop).Decor();
        anim->AddClip(std::move(clip));
        first->anim = last->anim = anim;
        // With strides of 7 and 11 here and 13 between frames, the three readers mostly ask on
        // different frames, so a player is also left alone for a while before it must answer.
        first->every = 7;
        last->every = 11;
        // An early change reaches the player before its turn in the pass, a late one after it; the
        // two may count that frame differently, so seen and unseen runs are compared within each.
        ClipWatch* changer = early ? first : last;
        changer->changeAt = c.at;
        changer->change = c.change;
        ASSERT_TRUE(anim->Play("glint"));
        std::vector<float> between;
        bool leftThePass = false;
        for (int f = 1; f <= 600; ++f) {
          // Only the clock case has its change at frame 1. The scale then swaps between 1 and 0.5
          // before each step, so time slept through cannot be worked out from a single scale.
          if (c.at == 1) Time::timeScale = f % 2 ? 1.f : 0.5f;
          h.Step(1);
          // Undoes a hide 15 frames later and a switch-off 7 frames later: for a change at frame
          // 40, after frames 55 and 47. Waking again must match the seen run too.
          if (f == c.at + 15 && !gem->activeSelf()) gem->SetActive(true);
          if (f == c.at + 7 && !anim->enabled()) anim->SetEnabled(true);
          if (f % 13 == 0) between.push_back(anim->isPlaying() ? anim->time() : -1.f);
          // Checked at frame 20, before the first hide, stop or speed change at 30, when a quiet
          // unseen player should have left the update slots and a seen one should still be there.
          if (f == 20) {
            const auto& slots = World::updates.slots;
            leftThePass = std::find(slots.begin(), slots.end(), anim) == slots.end();
          }
        }
        // The clock case leaves the scale at 0.5 or 1; the next run must start from normal time.
        Time::timeScale = 1.f;
        EXPECT_EQ(leftThePass, unseen);
        watched[unseen] = {first->seen, last->seen, between};
        Destroy(before);
        Destroy(gem);
        Destroy(after);
        h.Step(1);
        // The "seen again" case already switched this off in mid-run; the other unseen runs need
        // it set back here.
        AnimationClip::SetDecorUnseen(false);
      }
      EXPECT_EQ(watched[0], watched[1]) << c.what << (early ? ", early" : ", late");  // bit for bit
    }
  }
}

TEST_F(AnimationTest, EventsFireOnceInTheFrameTheirTimeIsPassed) {
  GameObject* gem = MakeGem();
  auto* anim = gem->AddComponent<Animation>();
  std::vector<std::string> fired;
  // Each entry joins the label, the frame number and the object's name, so a single comparison
  // checks order, timing and the object handed to the event.
  auto note = [&fired](const char* what) {
    return [&fired, what](GameObject& g) { fired.push_back(std::string(what) + "@" + std::to_string(Time::frameCount) + ":" + g.name); };
  };
  // The 0.26 s event is added before the one at 0 s, yet "a" must come first: events fire by time
  // and not by the order they were added.
  anim->AddClip(AnimationClip("c")
                    .Curve("", AnimProperty::LocalPositionY, {{0.f, 0.f}, {0.5f, 1.f}})
                    .Event(0.26f, note("b"))
                    .Event(0.f, note("a"))
                    .Event(0.5f, note("end")));
  // The event at 0 s is expected at start + 1, in the first stepped frame and not inside Play.
  const int start = Time::frameCount;
  anim->Play("c");
  h.Step(120);
  // 0.26 s is passed in the 16th frame after Play; the end event fires as the clip ends.
  EXPECT_EQ(fired, (std::vector<std::string>{"a@" + std::to_string(start + 1) + ":Gem",
                                             "b@" + std::to_string(start + 16) + ":Gem",
                                             "end@" + std::to_string(start + 30) + ":Gem"}));
  // Playing again fires them again, once each.
  fired.clear();
  // Starting over must also reset which events have fired; 60 frames are twice the clip's length,
  // enough for a second firing of any event to show.
  anim->Play("c");
  h.Step(60);
  EXPECT_EQ(fired.size(), 3u);
}

// A ticking component that notes its turn in the frame.
struct TurnNote : Component {
  std::vector<std::string>* log = nullptr;
  // Logs in each frame, which gives a fixed place between the players to compare their turns with.
  void Update() override { log->push_back(gameObject->name); }
};

TEST_F(AnimationTest, IdlePlayersRejoinTheTickInCreationOrder) {
  std::vector<std::string> turns;
  std::vector<Animation*> players;
  for (const char* name : {"A", "note", "B", "C"}) {
    GameObject* o = GameObject::Create(name);
    if (std::string(name) == "note") {
      o->AddComponent<TurnNote>()->log = &turns;
      continue;
    }
    auto* a = o->AddComponent<Animation>();
    // Keeps the players idle until the test plays them, so none of them is in the tick because of
    // its default clip.
    a->playAutomatically = false;
    // The event at 0 s logs the player's turn. The one at 0.1 s does nothing but give the clip a
    // length, so it does not end where it starts.
    a->AddClip(AnimationClip("turn").Event(0.f, [&turns](GameObject& g) { turns.push_back(g.name); }).Event(0.1f, {}));
    players.push_back(a);
  }
  h.Step(3);  // the players, never played, sit idle
  // Played as C, A, B, so a player that simply joined the end of the pass would give the wrong
  // order.
  for (int i : {2, 0, 1}) players[static_cast<size_t>(i)]->Play("turn");
  // Drops the turns the note component logged during the idle frames.
  turns.clear();
  h.Step(1);
  EXPECT_EQ(turns, (std::vector<std::string>{"A", "note", "B", "C"}));
  // Finished players rest again, and come back the same way.
  h.Step(20);
  // The clip lasts 6 frames, so all three are at rest again after 20. This time they are woken as
  // B, C, A.
  for (int i : {1, 2, 0}) players[static_cast<size_t>(i)]->Play("turn");
  turns.clear();
  h.Step(1);
  EXPECT_EQ(turns, (std::vector<std::string>{"A", "note", "B", "C"}));
}

TEST_F(AnimationTest, LoopingClipFiresItsEventOncePerCycle) {
  GameObject* gem = MakeGem();
  auto* anim = gem->AddComponent<Animation>();
  int count = 0;
  // The empty path names the player's own object. A cycle lasts 0.5 s, so a fourth event would
  // come at 1.6 s, after the last stepped frame at 1.45 s. By then the rotation is 180 * 0.45 /
  // 0.5 = 162.
  anim->AddClip(AnimationClip("spin")
                    .Rotate("", {{0.f, 0.f}, {0.5f, 180.f}})
                    .Event(0.1f, [&count](GameObject&) { ++count; })
                    .Looping());
  anim->Play("spin");
  h.Step(87);  // 1.45 s: cycles at 0.1, 0.6, 1.1
  EXPECT_EQ(count, 3);
  EXPECT_TRUE(anim->IsPlaying("spin"));
  // 0.45 s into the third cycle.
  EXPECT_NEAR(gem->transform.localRotationZ, 162.f, 0.1f);
}

TEST_F(AnimationTest, ComponentOperationEvent) {
  // A component declared in the test itself: the event needs no more than a member function and an
  // instance on the player's object.
  struct Counter : Component {
    int hits = 0;
    void Hit() { ++hits; }
  };
  GameObject* gem = MakeGem();
  auto* counter = gem->AddComponent<Counter>();
  auto* anim = gem->AddComponent<Animation>();
  // Given a member function instead of a callable, the event calls it on the Counter of the object
  // that plays the clip.
  anim->AddClip(AnimationClip("c").Event(0.1f, &Counter::Hit));
  anim->Play("c");
  h.Step(30);
  EXPECT_EQ(counter->hits, 1);
}

TEST_F(AnimationTest, RunTimeMoveClipMovesObjectAndSwitchesPlayerOffAtEnd) {
  GameObject* gem = MakeGem();
  gem->transform.localPosition = {1.f, 2.f, 0.f};
  h.Step(1);
  auto* anim = gem->AddComponent<Animation>();  // added at run time, no clips yet
  const Vector3 target{4.f, -2.f, 0.f};
  // Halfway through the 0.5 s, x is (1 + 4) / 2 = 2.5 and y is (2 - 2) / 2 = 0, as checked after
  // 15 frames.
  anim->AddClip(AnimationClip::MoveTo("Moveto", gem->transform.localPosition, target, 0.5f));
  ASSERT_TRUE(anim->Play("Moveto"));
  EXPECT_TRUE(anim->enabled());
  h.Step(15);
  EXPECT_NEAR(gem->transform.localPosition.x, 2.5f, 1e-3f);
  EXPECT_NEAR(gem->transform.localPosition.y, 0.f, 1e-3f);
  EXPECT_TRUE(anim->enabled()) << "still on halfway";
  h.Step(15);
  EXPECT_NEAR(gem->transform.localPosition.x, target.x, 1e-4f);
  EXPECT_NEAR(gem->transform.localPosition.y, target.y, 1e-4f);
  EXPECT_FALSE(anim->enabled()) << "the clip switches its player off at the end";
  EXPECT_FALSE(anim->isPlaying());
  // Off for good: the object can be moved again without the clip pulling it back.
  gem->transform.localPosition = {0.f, 0.f, 0.f};
  h.Step(10);
  EXPECT_EQ(gem->transform.localPosition, Vector3(0.f, 0.f, 0.f));

  // A second move from the new place replaces the clip of the same name.
  anim->AddClip(AnimationClip::MoveTo("Moveto", gem->transform.localPosition, {0.f, 3.f, 0.f}, 0.25f));
  // The player is still switched off from the first move. Without a key at time 0 that turns it
  // on, the second move would not run.
  anim->Play("Moveto");
  EXPECT_TRUE(anim->enabled()) << "its time-0 key switches the player back on";
  // The move takes 15 frames; the five more show that it stays at its target.
  h.Step(20);
  EXPECT_NEAR(gem->transform.localPosition.y, 3.f, 1e-4f);
  EXPECT_FALSE(anim->enabled());
}

TEST_F(AnimationTest, EventThatPlaysAnotherClipHandsOverCleanly) {
  GameObject* gem = MakeGem();
  auto* anim = gem->AddComponent<Animation>();
  int lateEvents = 0;
  // Both events sit at 0.2 s, so the second is due in the very frame in which the first hands over
  // to another clip, and it must be dropped.
  anim->AddClip(AnimationClip("first")
                    .Curve("", AnimProperty::LocalPositionX, {{0.f, 0.f}, {1.f, 1.f}})
                    .Event(0.2f, [anim](GameObject&) { anim->Play("second"); })
                    .Event(0.2f, [&lateEvents](GameObject&) { ++lateEvents; }));
  anim->AddClip(AnimationClip("second").Curve("", AnimProperty::LocalPositionX, {{0.f, 10.f}, {0.5f, 20.f}}));
  anim->Play("first");
  h.Step(12);  // 0.2 s: the hand-over frame
  EXPECT_TRUE(anim->IsPlaying("second"));
  EXPECT_FLOAT_EQ(gem->transform.localPosition.x, 10.f) << "the new clip shows its first pose at once";
  EXPECT_EQ(lateEvents, 0) << "events of the clip that was replaced stop firing";
  // The new clip counts from its own start: 0.25 s of its 0.5 s takes x from 10 to 15.
  h.Step(15);
  EXPECT_NEAR(gem->transform.localPosition.x, 15.f, 1e-3f);
}

// One clip held by many players (every jewel's looks): each poses its own object at its own
// time, and a player that replaces it keeps the others on the shared one.
TEST_F(AnimationTest, SharedClipPosesEachPlayersOwnObject) {
  // Held as const, so a player cannot alter the clip for the others.
  auto shared = std::make_shared<const AnimationClip>(
      AnimationClip("slide").Curve("glow", AnimProperty::LocalPositionX, {{0.f, 0.f}, {1.f, 6.f}}));
  GameObject* a = MakeGem();
  GameObject* b = MakeGem();
  auto* pa = a->AddComponent<Animation>();
  auto* pb = b->AddComponent<Animation>();
  pa->AddSharedClip(shared);
  pb->AddSharedClip(shared);
  pa->Play("slide");
  // Gives a a lead of 30 frames: after 15 more, a stands at 45 frames with 6 * 0.75 = 4.5 and b at
  // 15 frames with 6 * 0.25 = 1.5.
  h.Step(30);
  pb->Play("slide");
  h.Step(15);
  Transform* ga = a->transform.Find("glow");
  Transform* gb = b->transform.Find("glow");
  EXPECT_NEAR(ga->localPosition.x, 4.5f, 1e-3f);
  EXPECT_NEAR(gb->localPosition.x, 1.5f, 1e-3f);
  // b's own clip of that name replaces the shared one for b only, starting over.
  pb->AddClip(AnimationClip("slide").Curve("glow", AnimProperty::LocalPositionX, {{0.f, 10.f}, {1.f, 10.f}}));
  // Read with no frame stepped: replacing the clip that is playing shows the new one's first pose
  // at once.
  EXPECT_FLOAT_EQ(gb->localPosition.x, 10.f);
  // Six frames bring a to 51 in all, 6 * 0.85 = 5.1, so its playhead was not disturbed by b's
  // change.
  h.Step(6);
  EXPECT_NEAR(ga->localPosition.x, 5.1f, 1e-3f);
  EXPECT_FLOAT_EQ(gb->localPosition.x, 10.f);
  EXPECT_FLOAT_EQ(shared->curves[0].keys[0].value, 0.f);
}

// A set of clips held as it stands by many players: each plays from it on its own clock, the
// first clip is the default, and a clip added to one player (new or of a set name) changes that
// player only, the set's order kept.
TEST_F(AnimationTest, AClipSetHeldByManyPlayersIsCopiedOnlyByThePlayerThatAddsAClip) {
  const Animation::ClipSet set = {
      std::make_shared<const AnimationClip>(
          AnimationClip("rise").Curve("glow", AnimProperty::LocalPositionY, {{0.f, 0.f}, {1.f, 3.f}})),
      std::make_shared<const AnimationClip>(
          AnimationClip("slide").Curve("glow", AnimProperty::LocalPositionX, {{0.f, 0.f}, {1.f, 6.f}}))};
  GameObject* a = MakeGem();
  GameObject* b = MakeGem();
  auto* pa = a->AddComponent<Animation>();
  auto* pb = b->AddComponent<Animation>();
  // Set before the clips are handed over, so the default clip does not start by itself and both
  // players wait for Play.
  pa->playAutomatically = pb->playAutomatically = false;
  pa->UseClipSet(set);
  pb->UseClipSet(set);
  ASSERT_NE(pa->GetClip("slide"), nullptr);
  // Pointer equality shows that the player uses the set's own clip and not a copy of it.
  EXPECT_EQ(pa->GetClip("slide"), set[1].get());
  // Play without a name takes the default clip.
  EXPECT_TRUE(pa->Play());
  EXPECT_TRUE(pa->IsPlaying("rise")) << "the set's first clip is the default";
  // Lets a run 30 frames ahead; after 45 frames its y is 3 * 0.75 = 2.25, while b, on another clip
  // of the set, is 15 frames in.
  h.Step(30);
  EXPECT_TRUE(pb->Play("slide"));
  h.Step(15);
  Transform* ga = a->transform.Find("glow");
  Transform* gb = b->transform.Find("glow");
  EXPECT_NEAR(ga->localPosition.y, 2.25f, 1e-3f);
  EXPECT_NEAR(gb->localPosition.x, 1.5f, 1e-3f);

  // b replaces the playing "slide" with its own: b starts over on it, a keeps the set's.
  pb->AddClip(AnimationClip("slide").Curve("glow", AnimProperty::LocalPositionX, {{0.f, 10.f}, {1.f, 10.f}}));
  EXPECT_FLOAT_EQ(gb->localPosition.x, 10.f);
  EXPECT_EQ(pa->GetClip("slide"), set[1].get());
  EXPECT_NE(pb->GetClip("slide"), set[1].get());
  EXPECT_EQ(pb->GetClip("rise"), set[0].get()) << "the rest of the set is still b's";
  // A new name goes after the set's clips; the default stays the set's first.
  pa->AddClip(AnimationClip("spin").Curve("glow", AnimProperty::RotationZ, {{0.f, 0.f}, {1.f, 90.f}}));
  EXPECT_NE(pa->GetClip("spin"), nullptr);
  EXPECT_EQ(pa->GetClip("slide"), set[1].get());
  // Stopping first makes the next Play choose a clip afresh, which shows that adding "spin" did
  // not change the default.
  pa->Stop();
  EXPECT_TRUE(pa->Play());
  EXPECT_TRUE(pa->IsPlaying("rise"));
  EXPECT_EQ(set[1]->curves[0].keys[1].value, 6.f) << "the set itself never changes";
  EXPECT_EQ(set.size(), 2u);
}

// An event that replaces its own clip: the old one stays whole until its playhead stops.
TEST_F(AnimationTest, EventReplacingItsOwnClipStartsTheNewOneOver) {
  GameObject* gem = MakeGem();
  auto* anim = gem->AddComponent<Animation>();
  int oldAfter = 0;
  anim->AddClip(AnimationClip("c")
                    .Curve("", AnimProperty::LocalPositionX, {{0.f, 0.f}, {1.f, 1.f}})
                    .Event(0.2f, [anim](GameObject&) {
                      // The callback running here belongs to the clip it replaces, so the old clip
                      // must outlive this call. Its other event at 0.2 s must not fire afterwards.
                      anim->AddClip(AnimationClip("c").Curve("", AnimProperty::LocalPositionX, {{0.f, 5.f}, {0.5f, 6.f}}));
                    })
                    .Event(0.2f, [&oldAfter](GameObject&) { ++oldAfter; }));
  anim->Play("c");
  // Twelve frames reach 0.2 s. The name is still "c", so the position of 5, the new clip's first
  // key, is what tells the two apart.
  h.Step(12);
  EXPECT_EQ(oldAfter, 0);
  EXPECT_TRUE(anim->IsPlaying("c"));
  EXPECT_FLOAT_EQ(gem->transform.localPosition.x, 5.f);
  h.Step(15);
  EXPECT_NEAR(gem->transform.localPosition.x, 5.5f, 1e-3f);
  // Brings the new clip to 45 frames, past its 30, so it has ended and holds its last key of 6.
  h.Step(30);
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_FLOAT_EQ(gem->transform.localPosition.x, 6.f);
}

TEST_F(AnimationTest, StopKeepsThePoseAndPlayAutomaticallyOnEnable) {
  // Declared outside the block because the player wakes when the scope closes, and the checks come
  // after that.
  GameObject* gem;
  Animation* anim;
  {
    ConstructionScope scope;  // as a template builds it: clips in place before it wakes
    gem = MakeGem();
    anim = gem->AddComponent<Animation>();
    anim->AddClip(AnimationClip("grow").Scale("", {{0.f, 1.f}, {1.f, 3.f}}));
  }
  EXPECT_TRUE(anim->IsPlaying("grow")) << "default clip plays when the player wakes";
  h.Step(30);
  anim->Stop();
  // Half of the 1 s clip takes the scale from 1 to 2. The exact value is kept to compare after 30
  // more frames, so even a small drift would show.
  const float s = gem->transform.localScale.x;
  EXPECT_NEAR(s, 2.f, 1e-3f);
  h.Step(30);
  EXPECT_FLOAT_EQ(gem->transform.localScale.x, s);
  EXPECT_FALSE(anim->Play("missing"));
}

// ---- Animator ------------------------------------------------------------------------------

TEST_F(AnimationTest, AnimatorStatesGoOnToTheirNextStateAndHoldAtTheEnd) {
  GameObject* gem = MakeGem();
  auto* an = gem->AddComponent<Animator>();
  int dieEvents = 0;
  // The last argument names the state to go on to when the clip ends; "idle" loops and "die" is
  // given none.
  an->AddState("intro", AnimationClip("intro").Scale("", {{0.f, 0.f}, {0.5f, 1.f}}), "idle");
  an->AddState("idle", AnimationClip("idle").Rotate("", {{0.f, 0.f}, {1.f, 360.f}}).Looping());
  an->AddState("die", AnimationClip("die")
                          .Fade("glow", {{0.f, 1.f}, {0.5f, 0.f}})
                          .Event(0.25f, [&dieEvents](GameObject&) { ++dieEvents; }));
  EXPECT_EQ(an->currentState(), "");
  // This frame only enters the state at time 0: after 15 more frames the 30-frame intro reads
  // exactly 0.5.
  h.Step(1);  // start: the first state
  EXPECT_TRUE(an->IsInState("intro"));
  h.Step(15);
  EXPECT_TRUE(an->IsInState("intro"));
  EXPECT_NEAR(an->normalizedTime(), 0.5f, 1e-3f);
  EXPECT_NEAR(gem->transform.localScale.x, 0.5f, 1e-3f);
  h.Step(15);
  EXPECT_TRUE(an->IsInState("idle")) << "intro goes on to idle at its end";
  EXPECT_FLOAT_EQ(gem->transform.localScale.x, 1.f);
  // Two full turns of the 60-frame idle clip, so it has passed its end without leaving the state.
  h.Step(120);
  EXPECT_TRUE(an->IsInState("idle")) << "a looping state stays";
  an->Play("die");
  EXPECT_TRUE(an->IsInState("die"));
  EXPECT_FALSE(an->IsInState("idle"));
  // Twice the length of the die clip: its event must have fired once and not again while the state
  // holds its end.
  h.Step(60);
  EXPECT_TRUE(an->IsInState("die")) << "a state without a next one holds its end";
  EXPECT_GE(an->normalizedTime(), 1.f);
  EXPECT_EQ(dieEvents, 1);
  auto* sr = gem->transform.Find("glow")->gameObject->GetComponent<SpriteRenderer>();
  EXPECT_FLOAT_EQ(sr->alpha(), 0.f);
  an->Play("nowhere");  // logged, ignored
  EXPECT_TRUE(an->IsInState("die"));
}

// ---- Tweens --------------------------------------------------------------------------------

struct EaseCase {
  Tween::Ease ease;
  float t;
  float want;
};

class EaseCurve : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseCurve, Values) {
  const EaseCase& c = GetParam();
  // Called without a tween or a frame, so the table checks the easing formulas alone.
  EXPECT_NEAR(Tween::Evaluate(c.ease, c.t), c.want, 1e-4f);
}

using E = Tween::Ease;
// InOutQuad is 2t^2 in its first half, 0.125 at 0.25, and mirrors it in the second, 1 - 2 * 0.25^2
// = 0.875 at 0.75. InQuad at 2 gives 1 and not 4, since input past the end is clamped.
INSTANTIATE_TEST_SUITE_P(
    Eases, EaseCurve,
    ::testing::Values(EaseCase{E::Linear, 0.3f, 0.3f}, EaseCase{E::InQuad, 0.5f, 0.25f}, EaseCase{E::OutQuad, 0.5f, 0.75f},
                      EaseCase{E::InOutQuad, 0.25f, 0.125f}, EaseCase{E::InOutQuad, 0.75f, 0.875f},
                      // 1 + 2.70158 (t-1)^3 + 1.70158 (t-1)^2 at 0.5: past 1, the overshoot of a panel pop.
                      EaseCase{E::OutBack, 0.5f, 1.0876975f}, EaseCase{E::OutBack, 0.f, 0.f}, EaseCase{E::OutBack, 1.f, 1.f},
                      EaseCase{E::OutElastic, 0.f, 0.f}, EaseCase{E::OutElastic, 1.f, 1.f},
                      // 2^-1 sin((1 - 0.75) 2pi/3) + 1
                      EaseCase{E::OutElastic, 0.1f, 1.25f}, EaseCase{E::InQuad, 2.f, 1.f}));

class TweenTest : public ::testing::Test {
 protected:
  Harness h;
  GameObject* panel = nullptr;
  Tween* tw = nullptr;
  // Linear from 0 to 1 over 30 frames, so each frame moves the scale by 1/30. Tests that need
  // another property, range or ease change it before playing.
  void SetUp() override {
    panel = GameObject::Create("Panel");
    tw = panel->AddComponent<Tween>();
    tw->prop = Tween::Prop::Scale;
    tw->from = {0.f, 0.f, 1.f};
    tw->to = {1.f, 1.f, 1.f};
    tw->duration = 0.5f;
    tw->ease = Tween::Ease::Linear;
  }
};

TEST_F(TweenTest, ForwardThenBackwardWithCompletion) {
  int opened = 0, closed = 0, finished = 0;
  // Stays registered for both directions, while the callback given to a Play call belongs to that
  // run; one opening and one closing therefore make two.
  tw->onFinished.push_back([&finished] { ++finished; });
  tw->PlayForward([&opened] { ++opened; });
  EXPECT_FLOAT_EQ(panel->transform.localScale.x, 0.f) << "starts at `from` at once";
  h.Step(15);
  EXPECT_NEAR(panel->transform.localScale.x, 0.5f, 1e-4f);
  EXPECT_TRUE(tw->isPlaying());
  EXPECT_EQ(opened, 0);
  h.Step(15);
  EXPECT_FLOAT_EQ(panel->transform.localScale.x, 1.f);
  EXPECT_FALSE(tw->isPlaying());
  EXPECT_EQ(opened, 1);
  h.Step(30);
  EXPECT_EQ(opened, 1) << "the completion is called once";

  // Runs from the end towards `from`: 6 of 30 frames take away 0.2 and leave 0.8, and 24 more
  // reach 0.
  tw->PlayBackward([&closed] { ++closed; });
  h.Step(6);
  EXPECT_NEAR(panel->transform.localScale.y, 0.8f, 1e-4f);
  h.Step(24);
  EXPECT_FLOAT_EQ(panel->transform.localScale.y, 0.f);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(finished, 2);
  EXPECT_FLOAT_EQ(panel->transform.localScale.z, 1.f) << "scale tweens leave z alone";
}

TEST_F(TweenTest, ReversingHalfwayTurnsBackFromWhereItStands) {
  int opened = 0, closed = 0;
  tw->PlayForward([&opened] { ++opened; });
  h.Step(10);
  EXPECT_NEAR(tw->factor(), 1.f / 3.f, 1e-4f);
  // Ten frames in, the way back takes ten frames and not the full 30: still playing after nine,
  // done after the tenth. The callback of the abandoned opening must not be called.
  tw->PlayBackward([&closed] { ++closed; });
  h.Step(9);
  EXPECT_TRUE(tw->isPlaying());
  h.Step(1);
  EXPECT_FALSE(tw->isPlaying());
  EXPECT_FLOAT_EQ(panel->transform.localScale.x, 0.f);
  EXPECT_EQ(opened, 0) << "the open never arrived";
  EXPECT_EQ(closed, 1);
  // Played forward from the start again, it opens fully.
  tw->PlayForward();
  h.Step(30);
  EXPECT_FLOAT_EQ(panel->transform.localScale.x, 1.f);
}

TEST_F(TweenTest, RealTimeByDefaultGameTimeWhenAsked) {
  Time::timeScale = 0.f;  // the game clock frozen, as under a pause panel
  tw->PlayForward();
  h.Step(15);
  EXPECT_NEAR(tw->factor(), 0.5f, 1e-4f);
  // Changed while the tween runs, so it must stop at 0.5 from the next frame on, without a new
  // Play.
  tw->ignoreTimeScale = false;
  h.Step(15);
  EXPECT_NEAR(tw->factor(), 0.5f, 1e-4f) << "a game-time tween waits for the clock";
  // Lets the second half run, and also gives later tests back a running clock.
  Time::timeScale = 1.f;
  h.Step(15);
  EXPECT_FLOAT_EQ(tw->factor(), 1.f);
}

TEST_F(TweenTest, EasedPositionOvershootsAndArrives) {
  tw->prop = Tween::Prop::Position;
  tw->from = {0.f, -8.f, 0.f};
  tw->to = {0.f, 0.f, 0.f};
  tw->ease = Tween::Ease::OutBack;
  // Starts below the tween's lowest point of -8, so the first reading replaces it.
  float highest = -100.f;
  tw->PlayForward();
  // Single steps are needed to catch the peak, as 30 at once would show only the end. Halfway, the
  // eased factor is about 1.0877, which puts y near -8 + 8 * 1.0877 = 0.7.
  for (int i = 0; i < 30; ++i) {
    h.Step(1);
    highest = std::max(highest, panel->transform.localPosition.y);
  }
  EXPECT_GT(highest, 0.f) << "OutBack passes the end before it settles";
  EXPECT_FLOAT_EQ(panel->transform.localPosition.y, 0.f);
}

TEST_F(TweenTest, AlphaReachesTheGraphicsOfChildren) {
  auto* own = panel->AddComponent<SpriteRenderer>();
  GameObject* child = GameObject::Create("icon", &panel->transform);
  auto* sr = child->AddComponent<SpriteRenderer>();
  tw->prop = Tween::Prop::Alpha;
  // Alpha is taken from x; the other two components play no part.
  tw->from = {1.f, 0.f, 0.f};
  tw->to = {0.f, 0.f, 0.f};
  tw->PlayForward();
  h.Step(15);
  EXPECT_NEAR(own->alpha(), 0.5f, 1e-4f);
  EXPECT_NEAR(sr->alpha(), 0.5f, 1e-4f);
  // Switched off halfway: the panel's own sprite fades on to 0 while the child keeps the 0.5 it
  // had reached.
  tw->children = false;
  h.Step(15);
  EXPECT_FLOAT_EQ(own->alpha(), 0.f);
  EXPECT_NEAR(sr->alpha(), 0.5f, 1e-4f);
}

}  // namespace

// The board's show: the score label's count-up, where each effect appears and how long it
// stays, the shots that turn towards their targets, and the win star's last second.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "../board/BoardFixture.h"
#include "board/CellObj.h"
#include "board/EffectSpawner.h"
#include "board/GribManager.h"
#include "platform/anim/Animation.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "scenes/EffectTemplates.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {

class Effects : public BoardFixture {
 protected:
  EffectSpawner* fx() const { return EffectSpawner::effect; }
  int Shown() const { return std::stoi(fx()->Score->text); }
  // The newest child of `parent` named `name`.
  static GameObject* Newest(GameObject* parent, const std::string& name) {
    for (int i = parent->transform.childCount() - 1; i >= 0; --i)
      if (GameObject* c = parent->transform.GetChild(i)->gameObject; c->name == name) return c;
    return nullptr;
  }
  // Frames until `obj` is gone, at most `max`.
  int FramesToLive(GameObject* obj, int max) {
    Ref<GameObject> ref(obj);
    for (int f = 1; f <= max; ++f) {
      Step(1);
      if (!ref) return f;
    }
    return -1;
  }
};

TEST_F(Effects, ScoreLabelCountsUpAndASecondCountStartsWhereTheFirstStands) {
  Open(FullMap());
  Text* label = fx()->Score.get();
  const int normal = fx()->defaultFontSize;
  ASSERT_GT(normal, 0);  // taken from the label, which the scene sets before the spawner wakes
  ASSERT_EQ(label->text, "0");
  fx()->SetScore(1000);
  EXPECT_EQ(label->fontSize, normal + 10);
  EXPECT_EQ(Shown(), 0);  // the first step shows where it starts
  Step(15);               // a quarter second: about half way
  const int mid = Shown();
  EXPECT_NEAR(mid, 500, 40);

  fx()->SetScore(2000);  // the running count stops; the new one starts from the label
  EXPECT_EQ(Shown(), mid);
  Step(15);
  EXPECT_NEAR(Shown(), mid + (2000 - mid) / 2, 60);
  Step(16);
  EXPECT_EQ(label->text, "2000");
  EXPECT_EQ(label->fontSize, normal);
}

TEST_F(Effects, EachEffectAppearsUnderItsParentAndLeavesOnTime) {
  Open(FullMap());
  EffectSpawner* e = fx();
  const Vector3 at{2.f, 3.f, 0.f};
  struct Case {
    const char* name;
    std::function<void()> make;
    GameObject* parent;
    const char* clone;
    float seconds;
  };
  const Case cases[] = {
      {"boom", [&] { e->boom(at); }, e->parent.get(), "Explosion(Clone)", EffectSpawner::BOOM_TIME},
      {"score", [&] { e->ScoreEff(30, at); }, e->scoreParent.get(), "ScorePopup(Clone)", EffectSpawner::SCORESHOW_TIME},
      {"arrow", [&] { e->FireArrow(at, true); }, e->parent.get(), "FireArrow(Clone)", EffectSpawner::FILEARROW_TIME},
      {"win star", [&] { e->StarWinEffect(at); }, e->parent.get(), "WinStar(Clone)", 1.f},
      {"ice", [&] { e->IceCrash(at); }, e->parent.get(), "IceBreak(Clone)", EffectSpawner::ICECRASH_TIME},
      {"lock", [&] { e->LockCrash(at); }, e->parent.get(), "LockBreak(Clone)", 0.5f},
      {"shot", [&] { e->MGE(at, {5.f, 3.f, 0.f}); }, e->parent.get(), "Shot(Clone)", EffectSpawner::THUNDER_TIME},
      {"mini star", [&] { e->MiniStar(at); }, e->objScreen.get(), "MiniStar(Clone)", 1.2f},
      {"particles", [&] { e->ShowParticleStar(at); }, e->parent.get(), "ParticleStar(Clone)", 1.5f},
      {"clock", [&] { e->ClockFlyToTime(at); }, e->objScreen.get(), "FlyingClock(Clone)", 0.8f},
  };
  for (const Case& c : cases) {
    c.make();
    GameObject* obj = Newest(c.parent, c.clone);
    ASSERT_NE(obj, nullptr) << c.name;
    if (std::string(c.name) != "ice" && std::string(c.name) != "lock") {
      EXPECT_NEAR(obj->transform.position().x, at.x, 1e-3) << c.name;
      EXPECT_NEAR(obj->transform.position().y, at.y, 1e-3) << c.name;
    }
    int frames = 0;
    if (std::string(c.name) == "score") {  // the UI layout keeps it there
      Step(1);
      frames = 1;
      EXPECT_NEAR(obj->transform.position().x, at.x, 1e-3);
    }
    frames += FramesToLive(obj, 200);
    const int due = static_cast<int>(std::lround(c.seconds * 60.f));
    EXPECT_GE(frames, due) << c.name;
    EXPECT_LE(frames, due + 1) << c.name;
  }
  // Ice and lock breaks stand on the cell object, the others at the position given.
  e->IceCrash({4.7f, 1.2f, 0.f});
  GameObject* ice = Newest(e->parent.get(), "IceBreak(Clone)");
  const Vector3 want = GribManager::cell->GribCellObj[4][1]->transform->position();
  EXPECT_NEAR(ice->transform.position().x, want.x, 1e-4);
  EXPECT_NEAR(ice->transform.position().y, want.y, 1e-4);
}

// Unseen (a run that draws nothing) the particle star builds no looks, yet it takes the same
// draws from the decoration generator and its clip lasts as long as when it shows.
TEST_F(Effects, ParticleStarUnseenDrawsAndLastsAsWhenSeen) {
  Open(FullMap());
  const Template star = MakeEffectTemplates()[13];
  struct Seen { float length; int next; size_t curves; };
  auto build = [&](bool unseen) {
    AnimationClip::SetDecorUnseen(unseen);
    Random::Decor().Seed(7);
    GameObject* obj = Instantiate(star, nullptr);
    const AnimationClip* clip = obj->GetComponent<Animation>()->GetClip("Sparkle");
    Seen s{clip->length(), Random::Decor().Range(0, 1 << 30), clip->curves.size()};
    Destroy(obj);
    Step(1);
    return s;
  };
  const Seen shown = build(false), unseen = build(true);
  AnimationClip::SetDecorUnseen(false);
  EXPECT_FLOAT_EQ(unseen.length, shown.length);
  EXPECT_EQ(unseen.next, shown.next);
  EXPECT_EQ(shown.curves, 24u);
  EXPECT_LT(unseen.curves, shown.curves);
}

// A run that draws nothing builds no score popup, mini star or particle star, yet it takes the
// same draws from the decoration generator as when they show.
TEST_F(Effects, UnseenRunsBuildNoPopupsOrStarsButTakeTheirDraws) {
  Open(FullMap());
  EffectSpawner* e = fx();
  const Vector3 at{2.f, 3.f, 0.f};
  struct Case {
    const char* name;
    std::function<void()> make;
    GameObject* parent;
  };
  const Case cases[] = {
      {"score", [&] { e->ScoreEff(30, at); }, e->scoreParent.get()},
      {"mini star", [&] { e->MiniStar(at); }, e->objScreen.get()},
      {"particles", [&] { e->ShowParticleStar(at); }, e->parent.get()},
  };
  struct Seen { int added; int next; };
  for (const Case& c : cases) {
    auto run = [&](bool unseen) {
      AnimationClip::SetDecorUnseen(unseen);
      Random::Decor().Seed(11);
      const int before = c.parent->transform.childCount();
      c.make();
      Seen s{c.parent->transform.childCount() - before, Random::Decor().Range(0, 1 << 30)};
      AnimationClip::SetDecorUnseen(false);
      return s;
    };
    const Seen shown = run(false), unseen = run(true);
    EXPECT_EQ(shown.added, 1) << c.name;
    EXPECT_EQ(unseen.added, 0) << c.name;
    EXPECT_EQ(unseen.next, shown.next) << c.name;
  }
}

TEST_F(Effects, ShotsTurnToTheirTargetAndTheThunderComesFromTheEnergyBar) {
  Open(FullMap());
  EffectSpawner* e = fx();
  struct Case { Vector3 from, to; float degrees; };
  for (Case c : {Case{{1.f, 1.f, 0.f}, {4.f, 1.f, 0.f}, 0.f}, Case{{3.f, 2.f, 0.f}, {3.f, 6.f, 0.f}, 90.f},
                 Case{{5.f, 5.f, 0.f}, {2.f, 2.f, 0.f}, -135.f}}) {
    GameObject* shot = e->MGE(c.from, c.to);
    ASSERT_NE(shot, nullptr);
    EXPECT_FLOAT_EQ(shot->transform.position().x, c.from.x);
    EXPECT_FLOAT_EQ(shot->transform.position().y, c.from.y);
    EXPECT_FLOAT_EQ(shot->transform.position().z, -0.22f);
    EXPECT_NEAR(shot->transform.localRotationZ, c.degrees, 1e-3);
    Step(12);  // a linear flight: half way at 0.2 s
    EXPECT_NEAR(shot->transform.position().x, (c.from.x + c.to.x) / 2.f, 0.06f);
    EXPECT_NEAR(shot->transform.position().y, (c.from.y + c.to.y) / 2.f, 0.06f);
    Step(12);
  }
  // The random clear's shot starts at the energy bar and runs nearer the camera.
  const Vector3 bar = e->Energy->transform->position();
  e->Thunder({3.f, 4.f, 0.f});
  GameObject* bolt = nullptr;
  for (int i = e->parent->transform.childCount() - 1; i >= 0 && !bolt; --i)
    if (GameObject* o = e->parent->transform.GetChild(i)->gameObject; o->name == "Shot(Clone)" && !o->destroyPending()) bolt = o;
  ASSERT_NE(bolt, nullptr);
  EXPECT_NEAR(bolt->transform.position().x, bar.x, 1e-4);
  EXPECT_NEAR(bolt->transform.position().y, bar.y, 1e-4);
  EXPECT_NEAR(bolt->transform.position().z, -0.62f, 1e-5);
}

TEST_F(Effects, WinStarGrowsThreefoldDriftsToTheOriginAndFadesInASecond) {
  Open(FullMap());
  const Vector3 at{2.f, 1.f, 0.f};
  fx()->StarWinEffect(at);
  GameObject* star = Newest(fx()->parent.get(), "WinStar(Clone)");
  ASSERT_NE(star, nullptr);
  const float s0 = star->transform.localScale.x;
  EXPECT_TRUE(star->GetComponent<Animation>()->IsPlaying("Startwin"));
  Step(30);
  EXPECT_NEAR(star->transform.localScale.x, (s0 + 3.f) / 2.f, 0.06f);
  EXPECT_NEAR(star->transform.localScale.y, (s0 + 3.f) / 2.f, 0.06f);
  EXPECT_NEAR(star->transform.localPosition.x, at.x / 2.f, 0.05f);
  EXPECT_NEAR(star->transform.localPosition.y, at.y / 2.f, 0.05f);
  auto* glow = star->transform.GetChild(0)->gameObject->GetComponent<SpriteRenderer>();
  EXPECT_NEAR(glow->color.a, 0.5f, 0.03f);
  Step(29);
  EXPECT_NEAR(star->transform.localScale.x, 3.f, 0.06f);
  EXPECT_NEAR(glow->color.a, 0.f, 0.03f);
}

}  // namespace

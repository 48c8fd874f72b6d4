// The small pieces: the play background by level, the random UI background, and the red-glass
// flash that switches itself off.
#include <gtest/gtest.h>

#include <set>

#include "board/BGManager.h"
#include "board/EffectSpawner.h"
#include "board/SetBackground.h"
#include "platform/anim/Animator.h"
#include "platform/backend/headless/Harness.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "progress/DataLoader.h"
#include "progress/PLayerInfo.h"
#include "scenes/EffectTemplates.h"
#include "scenes/GameScenes.h"

namespace {

// Builds a tiny scene for the level and returns the sprite name the background ends up with. The
// picture list is filled in after AddComponent, so the choice has to wait until the scope closes;
// that is why the sprite is read only after the block.
std::string BackgroundOf(int level, bool classic) {
  PreparePlay(level, classic);
  SpriteRenderer* sr = nullptr;
  {
    ConstructionScope scope;  // as a scene build: the record holder wakes first
    GameObject::Create("Info")->AddComponent<PLayerInfo>();
    GameObject* bg = GameObject::Create("Background");
    sr = bg->AddComponent<SpriteRenderer>();
    bg->AddComponent<SetBackground>()->Background = {"b0", "b1", "b2", "b3"};
  }
  return sr->sprite;
}

TEST(BoardPieces, PlayBackgroundFollowsTheLevelsStoredNumber) {
  Harness h;
  // The level list is shared static data, so it is emptied and reloaded to keep changes from other
  // tests out.
  DataLoader::MyData.clear();
  DataLoader::LoadLevelList();  // the built-in progress
  struct Case { int level; bool classic; const char* sprite; };
  // Level 25 appears twice: its stored number gives b3 in level mode, while classic mode shows b0
  // regardless.
  for (Case c : {Case{1, false, "b0"}, Case{25, false, "b3"}, Case{47, false, "b1"}, Case{60, false, "b2"},
                 Case{2001, false, "b2"}, Case{25, true, "b0"}}) {
    EXPECT_EQ(BackgroundOf(c.level, c.classic), c.sprite) << c.level << (c.classic ? " classic" : "");
  }
  // The list counts from zero, so entry 9 is level 10. With four pictures the valid numbers are 0
  // to 3, and 7 falls outside.
  DataLoader::MyData[9]->Background = 7;  // a number without a picture shows the first
  EXPECT_EQ(BackgroundOf(10, false), "b0");
}

TEST(BoardPieces, RandomBackgroundLeavesTheGameDrawsAlone) {
  Harness h;
  const uint64_t draws = Random::DrawCount();
  std::set<std::string> seen;
  // With three equally likely pictures, 40 builds miss one of them with a chance of about 3 *
  // (2/3)^40, under one in a million.
  for (int i = 0; i < 40; ++i) {
    Image* im = nullptr;
    {
      ConstructionScope scope;
      GameObject* o = GameObject::Create("Bg");
      im = o->AddComponent<Image>();
      o->AddComponent<BGManager>()->m_arrSprites = {"a", "b", "c"};
    }
    seen.insert(im->sprite);
  }
  EXPECT_EQ(seen, (std::set<std::string>{"a", "b", "c"}));
  // An unchanged count means the picks did not use up draws from the game's own sequence.
  EXPECT_EQ(Random::DrawCount(), draws);
}

TEST(BoardPieces, RedGlassPlaysInLevelModeAndSwitchesItselfOff) {
  Harness h;
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>();
  GameObject* glassObj = MakeRedGlass(canvas);
  auto* fx = GameObject::Create("FX")->AddComponent<EffectSpawner>();
  fx->redglass = glassObj->GetComponent<Animator>();
  Image* im = glassObj->GetComponent<Image>();
  ASSERT_FALSE(fx->redglass->enabled());

  PLayerInfo::MODE = PLayerInfo::MODE_CLASSIC;
  fx->glass();
  EXPECT_FALSE(fx->redglass->enabled());  // classic mode has no red glass

  PLayerInfo::MODE = PLayerInfo::MODE_LEVEL;
  // The second round shows that the flash can start again after switching itself off.
  for (int round = 0; round < 2; ++round) {
    fx->glass();
    EXPECT_TRUE(fx->redglass->enabled());
    h.Step(5);
    EXPECT_GT(im->color.a, 0.2f) << round;
    // 25 frames in all, about 0.42 s at 60 frames a second, so the clip must have ended by then.
    h.Step(20);
    EXPECT_FALSE(fx->redglass->enabled()) << round;  // the clip's last event switched it off
    EXPECT_EQ(im->color.a, 0.f);
  }
}

}  // namespace

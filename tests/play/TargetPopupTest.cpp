// The level's goal opens as the play starts, in the player's language, lets every tap through
// to the board while it shows, and is gone 3 s later; level 1 shows its help panel instead.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../board/BoardFixture.h"
#include "board/Supporter.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "play/Timer.h"
#include "services/LanguageHelp.h"
#include "shell/Popup.h"

namespace {

class TargetGoal : public BoardFixture {
 protected:
  void TearDown() override {
    BoardFixture::TearDown();
    LanguageHelp::LoadUiTexts("English");
  }
  static GameObject* Target() { return GameObject::Find(Popup::kSelfClosingName); }
  static std::string TextOf(GameObject* popup, const std::string& path) {
    Transform* t = popup ? popup->transform.Find(path) : nullptr;
    Text* text = t ? t->gameObject->GetComponent<Text>() : nullptr;
    return text ? text->text : "<none>";
  }
};

TEST_F(TargetGoal, ItShowsTheGoalAsTheLevelStartsLetsTapsThroughAndLeavesAfterThreeSeconds) {
  Start(FullMap(), 7);
  Step(1);
  Ref<GameObject> popup(Target());
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->transform.parent()->gameObject->name, Popup::kCanvasName);
  EXPECT_EQ(TextOf(popup.get(), "Ribbon/Title"), "LEVEL 7");
  EXPECT_EQ(TextOf(popup.get(), "Body"), "Clear the glowing cells, then bring the star down!");
  Ref<GameObject> bg = popup->GetComponent<Popup>()->m_background;
  ASSERT_TRUE(bg);
  EXPECT_FALSE(bg->GetComponent<Image>()->raycastTarget);

  // In play while it still shows: a swipe across the middle of the board under the panel swaps.
  Step(95);
  ASSERT_TRUE(popup);
  PlaceOverFiller({{0, 4, "0"}, {1, 4, "0"}, {2, 5, "0"}});
  Swipe(2, 5, 0, -1);  // into (2,4): three in a row
  EXPECT_EQ(At(0, 4), nullptr) << "the run under the goal panel broke";

  Run(Popup::kSelfClose - Elapsed() - 0.1f);
  EXPECT_TRUE(popup);
  Run(0.2f);
  EXPECT_FALSE(popup);
  EXPECT_FALSE(bg);
}

TEST_F(TargetGoal, EachScreenOpenedWhileItShowsTakesItAwaySoTheScreenIsOnTop) {
  struct Case {
    const char* screen;
    std::function<void()> open;
    std::function<GameObject*()> shown;
  };
  const Case cases[] = {
      {"pause", [] { Timer::timer->Pause(); }, [] { return Timer::timer->PauseUI.get(); }},
      {"revive offer", [] { Timer::timer->GameTime = 0.01f; }, [] { return Timer::timer->ReviveMenuUI.get(); }},
      {"hint offer", [] { Supporter::sp->showRequestHintTimeTable(); },
       [] { return Supporter::sp->objRequestHintTable; }},
      {"lose screen", [] { Timer::timer->Lost(); }, [] { return Timer::timer->LoseUI.get(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    Open(FullMap(), 7);
    Ref<GameObject> popup(Target());
    ASSERT_TRUE(popup);
    c.open();
    Run(0.6f);  // the clock may be frozen; the close runs on real time
    EXPECT_FALSE(popup);
    EXPECT_TRUE(Shown(c.shown()));
    h.reset();
  }
}

TEST_F(TargetGoal, LevelOneShowsItsHelpPanelInsteadAndClassicShowsTheScoreToReach) {
  Start(FullMap(), 1);
  Step(1);
  EXPECT_EQ(Target(), nullptr);
  h.reset();

  LanguageHelp::LoadUiTexts("German");
  Start(FullMap(), 3, true);
  Step(1);
  GameObject* popup = Target();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(TextOf(popup, "Ribbon/Title"), "KLASSISCH – LEVEL 3");
  EXPECT_EQ(TextOf(popup, "Body"), "Erreiche 15000 Punkte, um ein Level aufzusteigen!");
}

}  // namespace

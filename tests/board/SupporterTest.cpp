// The move finder's order, the hint pair, the hint button and the hint-time offer.
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "board/GameController.h"
#include "board/JewelSpawner.h"
#include "board/Supporter.h"
#include "play/Timer.h"
#include "platform/anim/Animation.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Text.h"

using SupporterTest = BoardFixture;

TEST_F(SupporterTest, TheFinderReportsTheFirstMoveInItsScanOrder) {
  struct Case {
    const char* what;
    BoardFixture::MapRows map;
    std::vector<Mark> marks;
    bool move;
    std::vector<Pos> pair;  // empty: a move without a hint pair
  };
  const std::vector<Case> cases = {
      {"lowest column first, then upwards",
       FullMap(),
       {{0, 0, "0"}, {0, 2, "0"}, {0, 3, "0"}, {3, 4, "0"}, {1, 5, "0"}, {2, 5, "0"}},
       true,
       {{0, 0}, {0, 1}}},
      {"above before right",
       FullMap(),
       {{3, 4, "0"}, {1, 5, "0"}, {2, 5, "0"}, {5, 4, "0"}, {6, 4, "0"}},
       true,
       {{3, 4}, {3, 5}}},
      // Scanned first, the magic jewel ends the search with an empty pair...
      {"a magic jewel is a move without a pair", FullMap(), {{0, 0, "M"}}, true, {}},
      // ...but a jewel scanned before it finds it as a partner.
      {"a jewel next to a magic one", FullMap(), {{2, 2, "M"}}, true, {{1, 2}, {2, 2}}},
      // (1,3) would line up at (2,3), an empty cell below the lock: its test ends there, so
      // its later candidate (0,3), which would also make a line, is never tried.
      {"an empty partner ends the jewel's test",
       With(FullMap(), 2, 5, 14),
       {{2, 0, "."}, {2, 1, "."}, {2, 2, "."}, {2, 3, "."}, {2, 4, "."}, {1, 3, "0"}, {3, 3, "0"}, {4, 3, "0"},
        {0, 4, "0"}, {0, 5, "0"}},
       false,
       {}},
      // The swap rule refuses the star with a magic jewel, so that pair is no move; a level
      // ended with the star above a magic jewel in a bottom cell between holes, and no swap
      // played while the finder kept saying there was one.
      {"the star next to a magic jewel",
       With(With(FullMap(), 2, 0, 0), 4, 0, 0),
       {{3, 1, "S"}, {3, 0, "M"}},
       false,
       {}},
      {"the filler has none", FullMap(), {}, false, {}},
  };
  for (const Case& c : cases) {
    Open(c.map);
    PlaceOverFiller(c.marks);
    Supporter* sp = Supporter::sp;
    EXPECT_EQ(sp->isNoMoreMove(), c.move) << c.what << ": " << sp->AvaiableMove[0].x << "," << sp->AvaiableMove[0].y
                                          << " with " << sp->AvaiableMove[1].x << "," << sp->AvaiableMove[1].y;
    EXPECT_EQ(sp->isNomove, !c.move) << c.what;
    if (c.pair.empty()) {
      EXPECT_FALSE(sp->AvaiableObj[0]) << c.what;
      EXPECT_FALSE(sp->AvaiableObj[1]) << c.what;
      sp->PlaySuggestionAnim();
      EXPECT_EQ(sp->m_iHintTime, 2) << "no pair, no hint used: " << c.what;
    } else {
      for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(sp->AvaiableMove[i], Vector2(c.pair[i].first, c.pair[i].second)) << c.what << " " << i;
        EXPECT_EQ(sp->AvaiableObj[i].get(), At(c.pair[i].first, c.pair[i].second)) << c.what << " " << i;
      }
    }
  }
}

TEST_F(SupporterTest, TheHintButtonPlaysThePairUntilAPressThenOffersMoreHints) {
  Open(FullMap());
  PlaceOverFiller({{0, 0, "0"}, {0, 2, "0"}, {0, 3, "0"}});
  Supporter* sp = Supporter::sp;
  ASSERT_TRUE(sp->isNoMoreMove());
  GameObject* button = GameObject::Find("HintButton");
  JewelObj* mover = At(0, 0);
  JewelObj* partner = At(0, 1);

  // The arrows are built when a hint first shows, after the body, in the order up, down, right, left.
  auto childNames = [](JewelObj* j) {
    std::vector<std::string> names;
    for (int i = 0; i < j->transform->childCount(); ++i) names.push_back(j->transform->GetChild(i)->gameObject->name);
    return names;
  };
  EXPECT_EQ(childNames(mover), std::vector<std::string>{"Body"});
  PressUI(button);
  EXPECT_EQ(BodyClip(mover), "New_Suggesttion");
  EXPECT_EQ(BodyClip(partner), "New_Suggesttion");
  EXPECT_EQ(sp->m_iHintTime, 1);
  EXPECT_EQ(sp->textHint->text, "1");
  Step(2);
  EXPECT_TRUE(Shown(mover->transform->Find("ArrowUp")->gameObject)) << "the mover points at its partner";
  EXPECT_TRUE(Shown(partner->transform->Find("ArrowDown")->gameObject));
  const std::vector<std::string> built{"Body", "ArrowUp", "ArrowDown", "ArrowRight", "ArrowLeft"};
  EXPECT_EQ(childNames(mover), built);
  EXPECT_EQ(childNames(partner), built);
  EXPECT_FALSE(Shown(mover->transform->Find("ArrowDown")->gameObject)) << "only the one towards the partner";

  // Any press on the board stops the hint.
  Tap(5, 5);
  EXPECT_FALSE(mover->BodyAnimation()->isPlaying());
  EXPECT_FALSE(Shown(mover->transform->Find("ArrowUp")->gameObject));
  EXPECT_EQ(mover->transform->GetChild(0)->localRotationZ, 0.f);
  Tap(5, 6);  // a refused swap with its neighbour lets go of the chosen jewel
  EXPECT_FALSE(GameController::action->Pointer);

  PressUI(button);
  EXPECT_EQ(sp->textHint->text, "0");
  EXPECT_FALSE(Shown(sp->objRequestHintTable));
  PressUI(button);
  EXPECT_EQ(sp->m_iHintTime, 0);
  ASSERT_TRUE(Shown(sp->objRequestHintTable));
  EXPECT_TRUE(Shown(sp->ImgContent));
  EXPECT_FALSE(Shown(sp->ImgFalse));
  EXPECT_TRUE(Shown(sp->btnYes1));
  EXPECT_FALSE(Shown(sp->btnOK2));
  EXPECT_EQ(GameController::action->GameState, 0) << "the offer does not pause";

  // The open offer takes presses over the board.
  Tap(3, 4);
  EXPECT_FALSE(GameController::action->Pointer);

  // No rewarded video on this device.
  PressUI(sp->btnYes1);
  ASSERT_TRUE(Shown(sp->objRequestHintTable));
  EXPECT_TRUE(Shown(sp->ImgFalse));
  EXPECT_FALSE(Shown(sp->ImgContent));
  EXPECT_TRUE(Shown(sp->btnOK2));
  EXPECT_FALSE(Shown(sp->btnYes1));
  EXPECT_EQ(sp->m_iHintTime, 0);
  PressUI(sp->btnOK2);
  EXPECT_FALSE(Shown(sp->objRequestHintTable));

  sp->WatchVideoSuccessful();
  EXPECT_EQ(sp->m_iHintTime, 10);
  EXPECT_EQ(sp->textHint->text, "10");
  EXPECT_TRUE(Shown(sp->ImgSuccess));
}

TEST_F(SupporterTest, TheResultPanelShowsTheMessageNamedByItsValue) {
  struct Case {
    const char* value;
    bool isFalse, content, skiped, success;
  };
  const std::vector<Case> cases = {
      {"false", true, false, false, false},   {"success", false, false, false, true},
      {"skiped", false, false, true, false},  {"content", false, true, false, false},
      {"Success", false, true, false, false},  // unknown text: the offer's look stays
  };
  Open(FullMap());
  Supporter* sp = Supporter::sp;
  for (const Case& c : cases) {
    sp->showRequestHintTimeTable();
    sp->closeRequestHintTable();
    sp->showResultNotifVideoAds(c.value);
    EXPECT_TRUE(Shown(sp->objRequestHintTable)) << c.value;
    EXPECT_TRUE(Shown(sp->btnOK2)) << c.value;
    EXPECT_FALSE(Shown(sp->btnNo1)) << c.value;
    EXPECT_EQ(Shown(sp->ImgFalse), c.isFalse) << c.value;
    EXPECT_EQ(Shown(sp->ImgContent), c.content) << c.value;
    EXPECT_EQ(Shown(sp->ImgSkiped), c.skiped) << c.value;
    EXPECT_EQ(Shown(sp->ImgSuccess), c.success) << c.value;
  }
}

TEST_F(SupporterTest, TheHintPairIsRefreshedFiveSecondsAfterTheLastBreak) {
  Open(FullMap());
  PlaceOverFiller({{0, 0, "0"}, {0, 2, "0"}, {0, 3, "0"}});
  Supporter* sp = Supporter::sp;
  sp->SP_DELAY = 0.05f;
  Step(4);
  EXPECT_EQ(sp->AvaiableObj[0].get(), At(0, 0));
  EXPECT_GT(sp->SP_DELAY, 4.9f);
  // A break restarts the five seconds.
  sp->SP_DELAY = 1.f;
  At(6, 8)->Destroy();
  Run(0.3f);
  EXPECT_GT(sp->SP_DELAY, 4.9f);
}

TEST_F(SupporterTest, AStarStuckOnAMagicJewelIsReshuffled) {
  // The magic jewel's only neighbour is the star: nothing on the board can be swapped.
  Open(With(With(FullMap(), 2, 0, 0), 4, 0, 0));
  PlaceOverFiller({{3, 1, "S"}, {3, 0, "M"}});
  GameController::action->dropjewel();
  Run(1.4f);
  EXPECT_EQ(GameController::action->GameState, Timer::PLAYING);
  EXPECT_TRUE(Timer::timer->Nomove->activeSelf()) << "the settled check reshuffles";
  ASSERT_TRUE(RunUntil([] { return JewelSpawner::spawn->m_bIsRespawning; }, 3.f));
  ASSERT_TRUE(RunUntil([] { return !JewelSpawner::spawn->m_bIsRespawning; }, 3.f));
  EXPECT_TRUE(Supporter::sp->isNoMoreMove()) << "the new board has a move";
}

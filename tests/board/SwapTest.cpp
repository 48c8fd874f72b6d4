// Choosing a pair by swipe or taps, the swap rule, and what an accepted swap makes.
#include "BoardFixture.h"
#include "board/BoardScript.h"
#include "board/CellObj.h"
#include "board/GribManager.h"
#include "board/GameController.h"
#include "board/JewelSpawner.h"
#include "board/SpawnController.h"
#include "platform/anim/Animation.h"
#include "platform/engine/Random.h"
#include "platform/render/HitArea.h"

class SwapTest : public BoardFixture {
 protected:
  enum class Gesture { Swipe, TwoTaps, Diagonal };
  void Do(Gesture g, int x, int y, int dx, int dy) {
    switch (g) {
      case Gesture::Swipe: Swipe(x, y, dx, dy); break;
      case Gesture::TwoTaps:
        Tap(x, y);
        Tap(x + dx, y + dy);
        break;
      case Gesture::Diagonal: {
        Vector2 p = BoardScript::CellScreenPoint(x, y);
        h->Press(p);
        Step(1);
        h->Release(p + Vector2(30.f, 30.f));
        Step(1);
        break;
      }
    }
  }
};

TEST_F(SwapTest, ARefusedSwapBumpsBothJewelsAndAnAcceptedOneSwapsTheTablesAtOnce) {
  struct Case {
    const char* what;
    std::vector<Mark> marks;
    Gesture gesture;
    int x, y, dx, dy;
    bool accepted;
    const char* clipA;  // the first jewel's bump
    const char* clipB;
  };
  const std::vector<Case> cases = {
      {"swipe right, no line", {{3, 4, "0"}}, Gesture::Swipe, 3, 4, 1, 0, false, "MoveBack_Right", "MoveBack_Left"},
      {"swipe up, no line", {{3, 4, "0"}}, Gesture::Swipe, 3, 4, 0, 1, false, "MoveBack_Up", "MoveBack_Down"},
      {"swipe left, line", {{0, 0, "0"}, {1, 0, "0"}, {3, 0, "0"}}, Gesture::Swipe, 3, 0, -1, 0, true, "", ""},
      {"two taps, line", {{0, 0, "0"}, {1, 0, "0"}, {3, 0, "0"}}, Gesture::TwoTaps, 3, 0, -1, 0, true, "", ""},
      {"two taps, no line", {{3, 4, "0"}}, Gesture::TwoTaps, 3, 4, 0, -1, false, "MoveBack_Down", "MoveBack_Up"},
      // Equal sideways and upward travel picks no neighbour: the jewel is tried with itself.
      {"diagonal swipe, colour", {{3, 4, "0"}}, Gesture::Diagonal, 3, 4, 0, 0, false, "MoveBack_Down", "MoveBack_Down"},
  };
  for (const Case& c : cases) {
    Open(FullMap());
    PlaceOverFiller(c.marks);
    Step(1);
    Ref<JewelObj> a(At(c.x, c.y)), b(At(c.x + c.dx, c.y + c.dy));
    Do(c.gesture, c.x, c.y, c.dx, c.dy);
    if (c.accepted) {
      // The moved jewel's run is gone from the tables; the other jewel sits in the first's slot.
      EXPECT_EQ(At(c.x + c.dx, c.y + c.dy), nullptr) << c.what;
      EXPECT_EQ(At(c.x, c.y), b.get()) << c.what;
      EXPECT_EQ(b->X(), c.x) << c.what;
    } else {
      EXPECT_EQ(At(c.x, c.y), a.get()) << c.what;
      EXPECT_EQ(At(c.x + c.dx, c.y + c.dy), b.get()) << c.what;
      EXPECT_EQ(BodyClip(a.get()), c.clipA) << c.what;
      EXPECT_EQ(BodyClip(b.get()), c.clipB) << c.what;
    }
    EXPECT_FALSE(GameController::action->Pointer) << c.what;
  }
}

TEST_F(SwapTest, ATapOnAJewelThatIsNotAdjacentMovesTheChoiceToIt) {
  Open(FullMap());
  PlaceOverFiller({{0, 0, "0"}, {1, 0, "0"}, {3, 0, "0"}});
  Tap(5, 5);
  EXPECT_EQ(GameController::action->Pointer.get(), At(5, 5)->gameObject);
  Tap(3, 0);  // not next to (5, 5): the choice moves
  EXPECT_EQ(GameController::action->Pointer.get(), At(3, 0)->gameObject);
  EXPECT_TRUE(GameController::action->Selector->activeSelf());
  Tap(2, 0);  // next to it: the swap makes the line
  EXPECT_EQ(At(0, 0), nullptr);
  EXPECT_FALSE(GameController::action->Pointer);
  EXPECT_FALSE(GameController::action->Selector->activeSelf());
}

TEST_F(SwapTest, ASwipeOntoALockedOrIcedJewelDoesNothingButTwoTapsTryTheSwap) {
  for (int code : {14, 15}) {
    Open(With(FullMap(), 2, 0, code));
    PlaceOverFiller({{0, 0, "0"}, {1, 0, "0"}, {3, 0, "0"}});
    Ref<JewelObj> locked(At(2, 0));
    Swipe(3, 0, -1, 0);
    EXPECT_EQ(At(2, 0), locked.get()) << code;
    EXPECT_EQ(BodyClip(At(3, 0)), "") << code;
    EXPECT_FALSE(GameController::action->Pointer) << code;
    Tap(3, 0);
    Tap(2, 0);
    EXPECT_EQ(At(0, 0), nullptr) << "the taps swap into the effect cell, code " << code;
  }
}

TEST_F(SwapTest, AMatchMadeOnlyByTheSecondJewelLeavesItsBombWhereThatJewelLanded) {
  Open(FullMap());
  // (4,4) moving into (3,4) completes four; the jewel swiped from (3,4) makes nothing.
  PlaceOverFiller({{0, 4, "0"}, {1, 4, "0"}, {2, 4, "0"}, {4, 4, "0"}});
  Swipe(3, 4, 1, 0);
  EXPECT_EQ(At(0, 4), nullptr);
  EXPECT_EQ(At(3, 4), nullptr);
  Run(0.45f);
  EXPECT_EQ(Token(3, 4), "0b");
  EXPECT_EQ(Token(4, 4), std::to_string(Filler(3, 4)));
}

TEST_F(SwapTest, AStraightFourMakesABombOfItsColourAtTheReceivingPlaceAfterPointFourSeconds) {
  struct Case {
    bool classic;
    bool iceRemains;
  };
  for (Case c : {Case{false, false}, Case{true, true}}) {
    // One iced cell far away: the level-mode random clear after a four takes its ice.
    Open(With(FullMap(), 6, 8, 15), 2, c.classic);
    PlaceOverFiller({{0, 4, "0"}, {1, 4, "0"}, {2, 4, "0"}, {3, 5, "0"}});
    Swipe(3, 5, 0, -1);
    EXPECT_EQ(At(3, 4), nullptr) << "the moved jewel leaves with its run";
    int frames = 0;
    while (At(3, 4) == nullptr && frames < 60) {
      Step(1);
      ++frames;
    }
    // Made 0.4 s after the swap: frame 24 or 25 at 60 frames a second.
    EXPECT_GE(frames, 23);
    EXPECT_LE(frames, 25);
    EXPECT_EQ(Token(3, 4), "0b");
    HitArea* hit = At(3, 4)->Collider();
    EXPECT_FALSE(hit->enabled()) << "untouchable for its first 0.2 s";
    Run(0.25f);
    EXPECT_TRUE(hit->enabled());
    EXPECT_EQ(GribManager::cell->GribCellObj[6][8]->cell.CellEffect == Cell::EFFECT_ICE, c.iceRemains) << "classic " << c.classic;
  }
}

TEST_F(SwapTest, FiveInALineMakeAMagicJewelAtTheReceivingPlace) {
  Open(FullMap());
  PlaceOverFiller({{0, 4, "0"}, {1, 4, "0"}, {3, 4, "0"}, {4, 4, "0"}, {2, 5, "0"}});
  Swipe(2, 5, 0, -1);
  for (int x = 0; x < 5; ++x) EXPECT_EQ(At(x, 4), nullptr) << x;
  Run(0.45f);
  EXPECT_EQ(Token(2, 4), "M");
  EXPECT_EQ(At(2, 4)->jewel.JewelPower, GameController::MAGIC);
  for (int x : {0, 1, 3, 4}) EXPECT_EQ(At(x, 4), nullptr) << x;
}

TEST_F(SwapTest, TheRandomClearTakesOneIceAfterAFourAndTwoAfterAFive) {
  struct Case {
    int run;
    bool classic;
    int icesLeft;  // of three far from the run
  };
  for (Case c : {Case{4, false, 2}, Case{5, false, 1}, Case{5, true, 3}}) {
    SCOPED_TRACE("run of " + std::to_string(c.run) + (c.classic ? " classic" : " level"));
    Open(With(With(With(FullMap(), 6, 8, 15), 5, 8, 15), 6, 7, 15), 2, c.classic);
    if (c.run == 4)
      PlaceOverFiller({{0, 4, "0"}, {1, 4, "0"}, {2, 4, "0"}, {3, 5, "0"}});
    else
      PlaceOverFiller({{0, 4, "0"}, {1, 4, "0"}, {3, 4, "0"}, {4, 4, "0"}, {2, 5, "0"}});
    Swipe(c.run == 4 ? 3 : 2, 5, 0, -1);
    Run(0.6f);
    int ices = 0;
    for (auto [x, y] : {std::pair{6, 8}, {5, 8}, {6, 7}})
      ices += GribManager::cell->GribCellObj[x][y]->cell.CellEffect == Cell::EFFECT_ICE;
    EXPECT_EQ(ices, c.icesLeft);
  }
}

TEST_F(SwapTest, MagicWithAColourClearsThatColourEverywhereWithoutARun) {
  // A jewel of the colour under ice goes too: the colour clear does not look at effects.
  Open(With(FullMap(), 5, 1, 15));
  PlaceOverFiller({{3, 4, "M"}, {4, 4, "0"}, {0, 0, "0"}, {6, 8, "0"}, {1, 7, "0"}, {5, 1, "0"}});
  const int others = CountJewels() - CountJewels(0) - 1;
  Random::QueueInts({0});  // the magic jewel's own power, when it breaks, picks this colour
  Swipe(3, 4, 1, 0);
  EXPECT_EQ(CountJewels(0), 0);
  EXPECT_EQ(CountJewels(8), 0);
  EXPECT_EQ(CountJewels(), others);
  EXPECT_TRUE(GameController::action->NoSelect->activeSelf()) << "the board is blocked while the colour clears";
  // The magic jewel's own break clears a colour again at 0.2 s, which blocks the board to 0.4 s.
  Run(0.3f);
  EXPECT_TRUE(GameController::action->NoSelect->activeSelf());
  Run(0.15f);
  EXPECT_FALSE(GameController::action->NoSelect->activeSelf());
  EXPECT_EQ(CountJewels(), others);
}

TEST_F(SwapTest, TwoMagicJewelsBreakEachOtherAndEveryBreakFiresItsOwnColourClear) {
  Open(FullMap());
  PlaceOverFiller({{3, 4, "M"}, {4, 4, "M"}, {0, 0, "0"}, {6, 8, "0"}, {2, 2, "0"}});
  // Both halves run: the first magic jewel is reached three times, the second twice, and each
  // of the five breaks clears a colour of its own.
  Random::QueueInts({1, 2, 3, 4, 5});
  Swipe(3, 4, 1, 0);
  EXPECT_EQ(CountJewels(8), 0);
  Run(0.3f);
  EXPECT_EQ(Random::QueuedInts(), 0u);
  EXPECT_EQ(CountJewels(), 3);
  EXPECT_EQ(CountJewels(0), 3);
}

TEST_F(SwapTest, AMagicJewelSwipedDiagonallyIsSwappedWithItselfAndClearsTheMagicJewels) {
  Open(FullMap());
  PlaceOverFiller({{3, 4, "M"}, {0, 0, "M"}});
  const int others = CountJewels() - 2;
  // Both halves of the swap run on the one jewel: it is reached four times, and the other
  // magic jewel once by the first half's clear of type 8; each break draws a colour (0, which
  // the filler does not hold).
  Random::QueueInts({0, 0, 0, 0, 0, 1});
  Do(Gesture::Diagonal, 3, 4, 0, 0);
  EXPECT_EQ(CountJewels(8), 0);
  Run(0.3f);
  EXPECT_EQ(Random::QueuedInts(), 1u) << "five breaks, five colour draws";
  EXPECT_EQ(CountJewels(), others) << "nothing else breaks";
}

TEST_F(SwapTest, TheStarIsNeverSwappedWithTheMagicJewelButWithAColourThatMakesARun) {
  struct Case {
    const char* what;
    std::vector<Mark> marks;
    int x, y, dx, dy;
    bool accepted;
  };
  const std::vector<Case> cases = {
      {"star and magic", {{3, 4, "S"}, {4, 4, "M"}}, 3, 4, 1, 0, false},
      {"magic and star", {{3, 4, "S"}, {4, 4, "M"}}, 4, 4, -1, 0, false},
      {"colour into the star's place, making a run", {{3, 5, "S"}, {3, 4, "0"}, {1, 5, "0"}, {2, 5, "0"}}, 3, 4, 0, 1,
       true},
      {"colour into the star's place, no run", {{3, 5, "S"}, {3, 4, "0"}}, 3, 4, 0, 1, false},
  };
  for (const Case& c : cases) {
    Open(FullMap());
    PlaceOverFiller(c.marks);
    Ref<JewelObj> a(At(c.x, c.y)), b(At(c.x + c.dx, c.y + c.dy));
    Swipe(c.x, c.y, c.dx, c.dy);
    EXPECT_EQ(At(c.x, c.y) == a.get(), !c.accepted) << c.what;
    if (!c.accepted) {
      EXPECT_NE(BodyClip(a.get()), "") << c.what;
      EXPECT_NE(BodyClip(b.get()), "") << c.what;
      EXPECT_EQ(At(c.x + c.dx, c.y + c.dy), b.get()) << c.what;
    } else {
      EXPECT_EQ(At(c.x, c.y), b.get()) << "the star moved down, " << c.what;
    }
  }
}

TEST_F(SwapTest, AJewelThatFallsOrLeavesIsNeverSwapped) {
  // Swapping a jewel whose slot is not where it is drawn would leave it drawn over its
  // neighbour, or put a leaving jewel back in the tables over the jewel that took its slot.
  struct Case {
    const char* what;
    std::vector<Mark> marks;
    int x, y;         // the jewel chosen first
    int bx, by;       // its partner
    bool tapFirst;    // the first jewel is chosen before it falls or leaves
  };
  const std::vector<Case> cases = {
      {"chosen, then broken", {{3, 4, "0"}, {5, 4, "0"}, {6, 4, "0"}}, 3, 4, 4, 4, true},
      {"chosen, then falling", {{3, 4, "0"}, {5, 0, "0"}, {6, 0, "0"}}, 3, 4, 4, 0, true},
      {"swiped onto a jewel falling in", {{3, 4, "0"}, {5, 4, "0"}, {6, 4, "0"}}, 3, 4, 4, 4, false},
  };
  for (const Case& c : cases) {
    Open(FullMap());
    PlaceOverFiller(c.marks);
    Ref<JewelObj> a(At(c.x, c.y));
    if (c.tapFirst) Tap(c.x, c.y);
    std::vector<std::string> rows(9, "? ? ? ? ? ? ?");
    auto clear = [&](int x, int y) { rows[8 - y][2 * x] = '.'; };
    if (c.by == c.y && c.tapFirst) {
      a->Destroy();
      // The jewel above takes the slot in the tables at once.
      GameController::action->drop->Drop();
    } else if (c.tapFirst) {
      for (int y = 0; y < c.y; ++y) clear(c.x, y);
      Place(rows);
      GameController::action->drop->Drop();
      ASSERT_EQ(a->Y(), 0) << c.what;
    } else {
      for (int y = c.by; y < 8; ++y) clear(c.bx, y);
      Place(rows);
      GameController::action->drop->Drop();
    }
    Ref<JewelObj> b(At(c.bx, c.by));
    Ref<JewelObj> heldA(At(a->X(), a->Y()));
    ASSERT_TRUE(b) << c.what;
    if (c.tapFirst)
      Tap(c.bx, c.by);
    else
      Swipe(c.x, c.y, c.bx - c.x, 0);
    EXPECT_EQ(At(c.bx, c.by), b.get()) << c.what;
    EXPECT_EQ(At(a->X(), a->Y()), heldA.get()) << c.what;
    Run(1.f);
    EXPECT_EQ(StrayJewels(), std::vector<std::string>{}) << c.what;
  }
}

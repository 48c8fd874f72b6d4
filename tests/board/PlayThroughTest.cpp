// Whole plays through the real input path on shipped maps: the moves the finder offers are
// swiped one after another, and the board must stay whole through every cascade, bomb,
// lock and reshuffle.
#include <fstream>
#include <sstream>

#include "BoardFixture.h"
#include "board/GameController.h"
#include "board/JewelSpawner.h"
#include "board/NoMoreMoveController.h"
#include "board/SpawnController.h"
#include "board/Supporter.h"
#include "play/TimerUpdate.h"
#include "progress/PLayerInfo.h"

namespace {
BoardFixture::MapRows ShippedMap(const std::string& name) {
  std::ifstream in(std::string(LUSTRANE_SOURCE_DIR) + "/resources/Maps/" + name + ".txt");
  BoardFixture::MapRows rows;
  for (std::string line; std::getline(in, line) && rows.size() < 9;) {
    for (char& c : line)
      if (c == ',' || c == '\t' || c == '\r') c = ' ';
    rows.push_back(line);
  }
  return rows;
}

bool InPlay() { return GameController::action->GameState == GameController::PLAYING && GameController::action->isAllowMoveJewel; }

bool Settled() {
  GameController* gc = GameController::action;
  return !gc->drop->enabled() && !gc->drop->scriptNoMoreMoveC->enabled() &&
         !JewelSpawner::spawn->CheckIsJewelsMoving() && !JewelSpawner::spawn->m_bIsRespawning &&
         !(gc->NoSelect && gc->NoSelect->activeSelf());
}
}  // namespace

using PlayThroughTest = BoardFixture;

TEST_F(PlayThroughTest, SwipingTheFindersMovesKeepsTheBoardWhole) {
  struct Case {
    const char* map;
    int level;
    bool classic;
    uint64_t seed;
  };
  for (Case c : {Case{"4200", 4200, false, 11}, Case{"4500", 4500, false, 14}, Case{"classic", 3, true, 13}}) {
    BoardFixture::MapRows map = ShippedMap(c.map);
    ASSERT_EQ(map.size(), 9u) << c.map;
    Open(map, c.level, c.classic, c.seed);
    TimerUpdate::Instance->bIsAllowUpdateTick = false;  // no time-out in the middle
    int swaps = 0;
    for (int move = 0; move < 25; ++move) {
      // A win takes the board away from the player for good.
      ASSERT_TRUE(RunUntil([] { return Settled() || !InPlay(); }, 8.f)) << c.map << " move " << move;
      if (!InPlay()) break;
      Supporter* sp = Supporter::sp;
      if (!sp->isNoMoreMove()) continue;  // the settled check reshuffles
      if (!sp->AvaiableObj[0] || !sp->AvaiableObj[1]) break;  // a magic jewel ended the search
      JewelObj* a = sp->AvaiableObj[0].get();
      JewelObj* b = sp->AvaiableObj[1].get();
      Swipe(a->X(), a->Y(), b->X() - a->X(), b->Y() - a->Y());
      ++swaps;
      Run(0.3f);
    }
    EXPECT_GE(swaps, 10) << c.map;
    EXPECT_GT(PLayerInfo::Info->Score, 0) << c.map;
    // A won level ends with the clock frozen behind its result screen.
    if (!InPlay()) continue;
    ASSERT_TRUE(RunUntil([] { return Settled() || !InPlay(); }, 8.f)) << c.map;
    if (!InPlay()) continue;
    Run(1.f);
    // Every jewel object left is on the board, in its own slot.
    EXPECT_EQ(StrayJewels(), std::vector<std::string>{}) << c.map;
  }
}

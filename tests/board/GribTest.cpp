// The grid builder: the frame around the cells, layered cells and the star they bring, the
// level-start events, and a map that cannot be read.
#include "BoardFixture.h"
#include "board/CellObj.h"
#include "board/GameController.h"
#include "board/GribManager.h"
#include "board/JewelSpawner.h"
#include "platform/render/SpriteRenderer.h"
#include "services/Analytics.h"

namespace {
std::map<std::string, int> PieceCounts() {
  std::map<std::string, int> n;
  Transform& parent = GribManager::cell->BorderParent->transform;
  for (int i = 0; i < parent.childCount(); ++i) n[parent.GetChild(i)->gameObject->name]++;
  return n;
}
Transform* FindPiece(const std::string& name) {
  Transform& parent = GribManager::cell->BorderParent->transform;
  for (int i = 0; i < parent.childCount(); ++i)
    if (parent.GetChild(i)->gameObject->name == name) return parent.GetChild(i);
  return nullptr;
}
}  // namespace

using GribTest = BoardFixture;

TEST_F(GribTest, TheFrameHasAnEdgeOnEveryOpenSideAndCornersWhereTwoMeet) {
  struct Case {
    const char* what;
    BoardFixture::MapRows map;
    std::map<std::string, int> pieces;
  };
  const std::vector<Case> cases = {
      {"full board",
       FullMap(),
       {{"EdgeLeft(Clone)", 9}, {"EdgeRight(Clone)", 9}, {"EdgeTop(Clone)", 7}, {"EdgeBottom(Clone)", 7},
        {"CornerOutTL(Clone)", 1}, {"CornerOutTR(Clone)", 1}, {"CornerOutBL(Clone)", 1}, {"CornerOutBR(Clone)", 1}}},
      // Its four neighbours face it with one edge each, and it gets all four inner corners.
      {"one hole in the middle",
       With(FullMap(), 3, 4, 0),
       {{"EdgeLeft(Clone)", 10}, {"EdgeRight(Clone)", 10}, {"EdgeTop(Clone)", 8}, {"EdgeBottom(Clone)", 8},
        {"CornerOutTL(Clone)", 1}, {"CornerOutTR(Clone)", 1}, {"CornerOutBL(Clone)", 1}, {"CornerOutBR(Clone)", 1},
        {"CornerInTL(Clone)", 1}, {"CornerInTR(Clone)", 1}, {"CornerInBL(Clone)", 1}, {"CornerInBR(Clone)", 1}}},
      // The cells above and below it turn outer corners towards it.
      {"a hole on the left edge",
       With(FullMap(), 0, 4, 0),
       {{"EdgeLeft(Clone)", 9}, {"EdgeRight(Clone)", 9}, {"EdgeTop(Clone)", 8}, {"EdgeBottom(Clone)", 8},
        {"CornerOutTL(Clone)", 2}, {"CornerOutTR(Clone)", 1}, {"CornerOutBL(Clone)", 2}, {"CornerOutBR(Clone)", 1},
        {"CornerInTR(Clone)", 1}, {"CornerInBR(Clone)", 1}}},
  };
  for (const Case& c : cases) {
    Open(c.map);
    EXPECT_EQ(PieceCounts(), c.pieces) << c.what;
  }
  // Inner corners sit at their offset from the lower-left cell of their 2 x 2 block.
  Open(With(FullMap(), 3, 4, 0));
  Transform* bl = FindPiece("CornerInBL(Clone)");
  ASSERT_NE(bl, nullptr);
  EXPECT_EQ(bl->localPosition, Vector3(2.625f, 3.625f, 0.f));
  Transform* edge = FindPiece("EdgeTop(Clone)");
  EXPECT_FLOAT_EQ(edge->localPosition.x, 0.f);
  EXPECT_FLOAT_EQ(edge->localPosition.y, 8.625f);
}

TEST_F(GribTest, LayeredCellsCountDownToTheStarWhichIsRaisedOnce) {
  // Code 3: two layers; code 2: one; 14 is a plain locked cell and 1 a plain one.
  Open(With(With(With(FullMap(), 1, 1, 3), 4, 4, 2), 6, 6, 14));
  GameController* gc = GameController::action;
  EXPECT_EQ(gc->CellNotEmpty, 2);
  CellObj* two = GribManager::cell->GribCellObj[1][1].get();
  EXPECT_EQ(two->GetComponent<SpriteRenderer>()->sprite, "cell_2");

  At(1, 1)->Destroy();
  EXPECT_EQ(two->cell.CellType, 2);
  EXPECT_EQ(gc->CellNotEmpty, 2);
  Run(0.3f);
  EXPECT_EQ(two->GetComponent<SpriteRenderer>()->sprite, "cell_1") << "the clip changes the sprite";
  PlaceOverFiller({{1, 1, "0"}});
  At(1, 1)->Destroy();
  EXPECT_EQ(two->cell.CellType, 1);
  EXPECT_EQ(gc->CellNotEmpty, 1);
  EXPECT_FALSE(gc->isShowStar);
  At(4, 4)->Destroy();
  EXPECT_EQ(gc->CellNotEmpty, 0);
  EXPECT_TRUE(gc->isShowStar);

  gc->dropjewel();
  ASSERT_TRUE(RunUntil([&] { return static_cast<bool>(gc->JewelStar); }, 1.5f));
  EXPECT_FALSE(gc->isShowStar);
  EXPECT_TRUE(gc->isStar);
  EXPECT_EQ(gc->JewelStar->Y(), 8);
  // Breaks on the cells that are now plain change nothing.
  Run(1.f);
  if (JewelObj* j = At(1, 1); j && j->jewel.JewelType != Jewel::TYPE_STAR) j->Destroy();
  if (JewelObj* j = At(4, 4); j && j->jewel.JewelType != Jewel::TYPE_STAR) j->Destroy();
  Run(0.1f);
  EXPECT_EQ(gc->CellNotEmpty, 0);
  EXPECT_FALSE(gc->isShowStar);
  EXPECT_EQ(two->cell.CellType, 1);
}

TEST_F(GribTest, CellsHoldingTheSameClipChangeEachAtItsOwnDip) {
  // Three one-layer cells; two lose their layer a few frames apart, one keeps it.
  Open(With(With(With(FullMap(), 1, 1, 2), 5, 5, 2), 3, 3, 2));
  auto sprite = [](int x, int y) {
    return GribManager::cell->GribCellObj[x][y]->GetComponent<SpriteRenderer>()->sprite;
  };
  ASSERT_EQ(sprite(1, 1), "cell_1");
  ASSERT_EQ(sprite(5, 5), "cell_1");
  At(1, 1)->Destroy();
  Step(4);
  At(5, 5)->Destroy();
  Step(4);
  // The clip's dip is at 0.12 s: past it for the first cell only.
  EXPECT_EQ(sprite(1, 1), "cell_0");
  EXPECT_EQ(sprite(5, 5), "cell_1");
  Step(4);
  EXPECT_EQ(sprite(5, 5), "cell_0");
  EXPECT_EQ(sprite(3, 3), "cell_1") << "a cell whose layer stays keeps its sprite";
}

TEST_F(GribTest, TheLevelStartEventIsLoggedUpTo99AndEveryHundredthLevel) {
  Open(FullMap(), 2);
  const auto& events = Analytics::Recorded();
  auto start = std::find(events.begin(), events.end(), "progression start Level 2");
  ASSERT_NE(start, events.end());
  ASSERT_NE(start + 1, events.end());
  EXPECT_EQ(*(start + 1), "event kav_level_2_start");
  for (auto [level, logged] : std::vector<std::pair<int, bool>>{{99, true}, {100, true}, {101, false}, {250, false},
                                                                 {300, true}, {5000, true}}) {
    Analytics::ClearRecorded();
    GribManager::cell->LogEventLevelStart(level);
    EXPECT_EQ(Analytics::Recorded().size(), logged ? 1u : 0u) << level;
    if (logged) {
      EXPECT_EQ(Analytics::Recorded()[0], "event kav_level_" + std::to_string(level) + "_start");
    }
  }
}

TEST_F(GribTest, AMapThatCannotBeReadBuildsNoBoard) {
  BoardFixture::MapRows map = FullMap();
  map[4] = "1 1 1 x 1 1 1";
  Analytics::ClearRecorded();
  Open(map);
  for (int x = 0; x < kGribColumns; ++x)
    for (int y = 0; y < kGribRows; ++y) {
      EXPECT_FALSE(GribManager::cell->GribCellObj[x][y]);
      EXPECT_EQ(At(x, y), nullptr);
    }
  EXPECT_EQ(GribManager::cell->BorderParent->transform.childCount(), 0);
  const auto& events = Analytics::Recorded();
  EXPECT_EQ(std::find(events.begin(), events.end(), "event kav_AT_SCENE_PLAY"), events.end());
}

/*
 * Runs board tests on the real play scene in a headless harness. The map rows become a
 * comma-separated resource laid over the level's own map, the global mode and player record are
 * set to match, and then the scene is loaded. Start does this and hooks a check of the board
 * tables to the frames; Open runs on until play begins and restarts the frame count. From there
 * tests place tokens through BoardScript, send touches through the harness and read slots back
 * from static tables, so the methods that touch the scene need Start or Open first.
 */
#include "BoardFixture.h"

#include <cmath>
#include <sstream>

#include "board/BoardScript.h"
#include "board/GameController.h"
#include "board/GribManager.h"
#include "board/JewelSpawner.h"
#include "platform/anim/Animation.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/res/Resources.h"
#include "platform/ui/RectTransform.h"
#include "progress/DataLoader.h"
#include "progress/PLayerInfo.h"
#include "scenes/PlayScene.h"

namespace {
// Turns blanks into commas and keeps the row order: "1 1 15" becomes "1,1,15" and a line end. Runs
// of blanks count as one.
std::string MapText(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) {
    std::istringstream in(row);
    std::string code, line;
    while (in >> code) line += (line.empty() ? "" : ",") + code;
    text += line + "\n";
  }
  return text;
}
}  // namespace

BoardFixture::MapRows BoardFixture::FullMap() { return MapRows(9, "1 1 1 1 1 1 1"); }

// Rows are stored top first, so y = 0 is row 8 and y = 8 is row 0. The row is split into codes
// because a code may have two digits. The map is a copy, so calls can be nested; x and y must lie
// on the map, as they are not checked.
BoardFixture::MapRows BoardFixture::With(MapRows map, int x, int y, int code) {
  std::istringstream in(map[8 - y]);
  std::vector<std::string> codes;
  for (std::string c; in >> c;) codes.push_back(c);
  codes[x] = std::to_string(code);
  std::string row;
  for (auto& c : codes) row += (row.empty() ? "" : " ") + c;
  map[8 - y] = row;
  return map;
}

// Side neighbours differ by 1 and vertical ones by 2 (mod 5), so they never match: (0,0) is 1,
// (1,0) is 2, (0,1) is 3. The nearest equal colours are a knight's move apart, such as (0,0) and
// (1,2).
int BoardFixture::Filler(int x, int y) { return 1 + (x + 2 * y) % 5; }

// The harness goes first, while the log echo is still off, so whatever its shutdown logs stays
// quiet; then the echo is restored for later tests.
void BoardFixture::TearDown() {
  h.reset();
  Log::SetEcho(true);
}

void BoardFixture::Open(const MapRows& map, int level, bool classic, uint64_t seed) {
  Start(map, level, classic, seed);
  // 95 frames of 1/60 s are about 1.58 s, just past the level start at about 1.5 s. The count is
  // then set to zero, so Elapsed and the frame in a broken-board report are measured from here.
  Step(95);
  frames_ = 0;
}

void BoardFixture::Start(const MapRows& map, int level, bool classic, uint64_t seed) {
  Log::SetEcho(false);
  Harness::Options options;
  options.seed = seed;
  h = std::make_unique<Harness>(options);
  classic_ = classic;
  h->OverlayResource(classic ? "Maps/classic" : "Maps/" + std::to_string(level), MapText(map));
  // The list is static and would still hold the records of an earlier test, so it is emptied
  // before loading.
  DataLoader::MyData.clear();
  DataLoader::LoadLevelList();
  PLayerInfo::MODE = classic ? 0 : 1;
  if (classic) {
    PLayerInfo::MapPlayer = std::make_shared<Player>();
    PLayerInfo::MapPlayer->Level(level);
    PLayerInfo::MapPlayer->Name = std::to_string(level);
  } else {
    // Level n is at index n - 1; at() throws for a level outside the list. Classic mode does not
    // use the list and gets a new record above.
    PLayerInfo::MapPlayer = DataLoader::MyData.at(level - 1);
  }
  SceneManager::Register("PlayScene", BuildPlayScene);
  // Set before LoadScene, so frames run by the load are checked as well. Counting goes on after a
  // report; only the checking stops.
  h->afterFrame = [this] {
    ++frames_;
    if (reported_) return;
    std::vector<std::string> broken = BoardScript::CheckInvariants();
    if (!broken.empty()) {
      reported_ = true;  // one report is enough to find the frame
      ADD_FAILURE() << "board broken after frame " << frames_ << ": " << broken.front();
    }
  };
  frames_ = 0;
  reported_ = false;
  h->LoadScene("PlayScene");
}

// Two passes, and their order matters: the first gives existing cells a filler colour and marks
// the others ".", the second lays rows on top, where "?" keeps what the first pass put there.
void BoardFixture::PlaceOverFiller(const std::vector<std::string>& rows) {
  std::vector<std::string> filler;
  for (int y = 8; y >= 0; --y) {
    std::string row;
    for (int x = 0; x < kGribColumns; ++x) {
      if (x) row += ' ';
      row += (GribManager::cell && GribManager::cell->GribCellObj[x][y]) ? std::to_string(Filler(x, y)) : ".";
    }
    filler.push_back(row);
  }
  Place(filler);
  Place(rows);
}

void BoardFixture::PlaceOverFiller(const std::vector<Mark>& marks) {
  std::vector<std::string> rows(9, "? ? ? ? ? ? ?");
  for (const Mark& m : marks) {
    std::istringstream in(rows[8 - m.y]);
    std::vector<std::string> tokens;
    for (std::string t; in >> t;) tokens.push_back(t);
    // Whole tokens are replaced, as one may be longer than a character ("0b"). Of two marks on the
    // same cell the later wins.
    tokens[m.x] = m.token;
    std::string row;
    for (auto& t : tokens) row += (row.empty() ? "" : " ") + t;
    rows[8 - m.y] = row;
  }
  PlaceOverFiller(rows);
}

// A failed ASSERT leaves just this method; the calling test carries on.
void BoardFixture::PressUI(GameObject* element) {
  ASSERT_NE(element, nullptr);
  auto* rect = element->GetComponent<RectTransform>();
  ASSERT_NE(rect, nullptr);
  Vector2 px = rect->ScreenCenter();
  h->Press(px);
  Step(1);
  h->Release(px);
  Step(1);
}

void BoardFixture::Place(const std::vector<std::string>& rows) {
  std::string error = BoardScript::Place(rows);
  ASSERT_EQ(error, "");
}

std::vector<std::string> BoardFixture::Board() const { return BoardScript::Dump(); }
std::string BoardFixture::Token(int x, int y) const { return BoardScript::TokenAt(x, y); }

JewelObj* BoardFixture::At(int x, int y) const { return JewelSpawner::SlotJewel(x, y); }

std::vector<BoardFixture::Pos> BoardFixture::Positions(const JewelList& list) {
  std::vector<Pos> out;
  for (auto& j : list) out.emplace_back(j->X(), j->Y());
  return out;
}

std::string BoardFixture::BodyClip(JewelObj* j) {
  Animation* a = j ? j->BodyAnimation() : nullptr;
  return a ? a->currentClip() : "";
}

bool BoardFixture::Shown(GameObject* obj) { return obj && obj->activeSelf(); }

int BoardFixture::CountJewels(int type) {
  int n = 0;
  for (int x = 0; x < kGribColumns; ++x)
    for (int y = 0; y < kGribRows; ++y)
      if (JewelObj* j = JewelSpawner::SlotJewel(x, y); j && (type < 0 || j->jewel.JewelType == type)) ++n;
  return n;
}

int BoardFixture::CountCells() {
  int n = 0;
  for (int x = 0; x < kGribColumns; ++x)
    for (int y = 0; y < kGribRows; ++y) n += GribManager::CellAt(x, y) != nullptr;
  return n;
}

// Walks the objects under the jewel parent and not the tables, so it also finds an object the
// tables have lost. One cell is one unit: the jewel of slot (3,4) must stand at 3, 4 within
// 0.0001, so call it when the board is at rest, since a falling jewel would be listed.
std::vector<std::string> BoardFixture::StrayJewels() {
  std::vector<std::string> out;
  Transform& jewels = JewelSpawner::spawn->JewelParent->transform;
  for (int i = 0; i < jewels.childCount(); ++i) {
    JewelObj* j = jewels.GetChild(i)->gameObject->GetComponent<JewelObj>();
    if (!j) {
      out.push_back("an object without a jewel under the jewel parent");
      continue;
    }
    const std::string at = std::to_string(j->X()) + ", " + std::to_string(j->Y());
    const Vector3 p = j->transform->localPosition;
    if (JewelSpawner::SlotJewel(j->X(), j->Y()) != j)
      out.push_back("a jewel object outside the tables at " + at);
    else if (std::abs(p.x - static_cast<float>(j->X())) > 1e-4f || std::abs(p.y - static_cast<float>(j->Y())) > 1e-4f)
      out.push_back("the jewel of slot " + at + " is drawn at " + std::to_string(p.x) + ", " + std::to_string(p.y));
  }
  return out;
}

// The press gets a frame of its own; move and release then share the next one. dx and dy count
// cells, so 1, 0 swipes to the right-hand neighbour.
void BoardFixture::Swipe(int x, int y, int dx, int dy) {
  h->Press(BoardScript::CellScreenPoint(x, y));
  Step(1);
  h->Move(BoardScript::CellScreenPoint(x + dx, y + dy));
  h->Release(BoardScript::CellScreenPoint(x + dx, y + dy));
  Step(1);
}

void BoardFixture::Tap(int x, int y) {
  h->Press(BoardScript::CellScreenPoint(x, y));
  Step(1);
  h->Release(BoardScript::CellScreenPoint(x, y));
  Step(1);
}

void BoardFixture::Step(int frames) { h->Step(frames); }
void BoardFixture::Run(float seconds) { h->RunSeconds(seconds); }
bool BoardFixture::RunUntil(const std::function<bool()>& done, float maxSeconds) { return h->RunUntil(done, maxSeconds); }

// In level mode each colour is paired with a float of 0: three colours queue three ints and three
// zeros, in classic mode just the ints. The mode is that of the last Start or Open, so call this
// afterwards.
void BoardFixture::QueueRefill(const std::vector<int>& colours) {
  Random::QueueInts(colours);
  if (!classic_) Random::QueueFloats(std::vector<float>(colours.size(), 0.f));
}

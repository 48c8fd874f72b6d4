/*
 * Turns a named text map into the static layer of the board: cell objects, a frame of edge and
 * corner pieces, and crash effects. GribMapCreate drives the stages as a coroutine: MapReader
 * parses the text into a table, GribCreate fills GribCell and GribCellObj, and BorderCreate then
 * takes positions back from GribCell, so it has to run later. The jewel spawner fills the board
 * last and reports failed layouts through iCountReCreate, which decides between showing the jewels
 * and skipping the level. Static lookups such as CellAt reach the board through `cell`, set in
 * Awake and cleared in OnDestroy.
 */
#include "board/GribManager.h"

#include <charconv>
#include <string_view>

#include "board/CellObj.h"
#include "board/EffectSpawner.h"
#include "board/GameController.h"
#include "board/JewelSpawner.h"
#include "play/Timer.h"
#include "platform/engine/Log.h"
#include "platform/res/Resources.h"
#include "progress/DataLoader.h"
#include "progress/PLayerInfo.h"
#include "progress/PlayerUtils.h"
#include "services/Analytics.h"
#include "services/GameConfigAds.h"

namespace {
constexpr int kColumns = kGribColumns;
constexpr int kRows = kGribRows;
constexpr int kTokens = kColumns * kRows;

// Tab, line feed and comma are absent because MapReader splits on them. The carriage return is
// here so that a line ending in "\r\n" still parses: the token "5\r" is trimmed to 5.
bool IsBlank(char c) { return c == ' ' || c == '\r' || c == '\v' || c == '\f'; }

// One token as a signed 32-bit integer; blanks around the digits are fine, nothing else is.
std::optional<int32_t> ParseCode(std::string_view token) {
  while (!token.empty() && IsBlank(token.front())) token.remove_prefix(1);
  while (!token.empty() && IsBlank(token.back())) token.remove_suffix(1);
  // std::from_chars accepts a minus sign but no plus sign, so "+5" would be refused without this
  // step.
  if (!token.empty() && token.front() == '+') token.remove_prefix(1);
  if (token.empty()) return std::nullopt;
  int32_t value = 0;
  auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
  // Two failures meet here: a value outside 32 bits sets ec, and a token such as "3x" stops the
  // parse before its end.
  if (ec != std::errc{} || end != token.data() + token.size()) return std::nullopt;
  return value;
}
}  // namespace


// ---- The component ---------------------------------------------------------------------

void GribManager::Awake() { cell = this; }

void GribManager::OnDestroy() {
  // If another instance has already run Awake, the pointer belongs to that one and must stay.
  if (cell == this) cell = nullptr;
}

void GribManager::Start() {
  if (GameConfigAds::m_instance) GameConfigAds::m_instance->ShowBanner(true);
  int level = PLayerInfo::MapPlayer ? PLayerInfo::MapPlayer->Level() : 0;
  Analytics::ProgressionStart("Level " + std::to_string(level));
  LogEventLevelStart(level);
}

void GribManager::LogEventLevelStart(int level) {
  if (level <= 99 || level % 100 == 0) Analytics::LogEvent("kav_level_" + std::to_string(level) + "_start");
}

Routine GribManager::GribMapCreate(std::string mapName) {
  // The counter is static and JewelMapCreate only adds to it, so retries from an earlier map would
  // count against this one without the reset.
  iCountReCreate = 0;
  GribCell = {};
  std::optional<MapTable> read = MapReader(mapName);
  if (!read) co_return;  // no board at all; the player sees an empty frame
  // Kept as a member because jewels read it long after the build, to find holes when falling and
  // to refill the board on a respawn.
  Map = *read;
  co_await WaitForEndOfFrame();
  GribCreate(Map);
  co_await WaitForEndOfFrame();
  BorderCreate(Map);
  co_await WaitForEndOfFrame();
  EffectCrash(Map);
  co_await WaitForSeconds(1.0f);
  if (JewelSpawner::spawn) JewelSpawner::spawn->JewelMapCreate(Map);
  co_await WaitForEndOfFrame();
  // JewelMapCreate gives up once the count passes 30, so a higher count means no layout with a
  // move was found. Otherwise the jewels, created at zero scale, are now revealed together.
  if (iCountReCreate > 30)
    SkipLevel();
  else if (JewelSpawner::spawn)
    JewelSpawner::spawn->EnableAllJewel();
  Analytics::LogEvent("kav_AT_SCENE_PLAY");
}

void GribManager::SkipLevel() {
  auto player = PLayerInfo::MapPlayer;
  if (!player) return;
  const int n = player->Level();
  Analytics::DesignEvent("LEVEL_ERROR_LOG:Level_" + std::to_string(n));
  if (PLayerInfo::MODE != PLayerInfo::MODE_LEVEL) {
    // The classic record is never part of the level list: no board means the game is over.
    if (Timer::timer) Timer::timer->Lost();
    return;
  }
  player->Locked = false;
  player->Stars = 2;
  player->HightScore = 80000;
  if (DataLoader::MyData.empty()) DataLoader::LoadLevelList();
  auto& list = DataLoader::MyData;
  // Levels count from 1 and the list from 0, so list[n - 1] is this level and list[n] the next
  // one. For level 5, entry 4 takes the player record and entry 5 is unlocked. The range tests
  // cover level 0 and the last level, which has no successor.
  if (n >= 1 && n <= static_cast<int>(list.size())) list[n - 1] = player;
  if (n <= 4999 && n >= 0 && n < static_cast<int>(list.size()) && list[n]) list[n]->Locked = false;
  PlayerUtils().Save(list);
  StartCoroutine(IENextLevel());
}

Routine GribManager::IENextLevel() {
  co_await WaitForSeconds(0.2f);
  // The timer is looked up after the wait, since the scene may have lost it in the meantime.
  if (Timer::timer) Timer::timer->NextLevel_PlayScene();
}

void GribManager::GribCreate(MapTable map) {
  // The count is rebuilt from zero along with the cells; otherwise a second build would add to the
  // first.
  if (GameController::action) GameController::action->CellNotEmpty = 0;
  GribCellObj = {};
  EffectSpawner* fx = EffectSpawner::effect;
  for (int x = 0; x < kGribColumns; ++x)
    for (int y = 0; y < kGribRows; ++y) {
      if (map[x][y] >= 1) {
        CellInstantiate(x, y, map[x][y]);
        // CellInstantiate leaves the new cell in cellscript. Code 23 gives type 2 and is counted,
        // while code 14 gives type 1 and is not.
        if (cellscript && cellscript->cell.CellType >= 2 && GameController::action)
          GameController::action->CellNotEmpty += 1;
      }
      // Outside the test for a cell, so holes get an effect entry too.
      if (fx) fx->JewelCrashArray[x][y] = fx->JewelCash(Vector3(static_cast<float>(x), static_cast<float>(y), 0.f));
    }
}

void GribManager::CellInstantiate(int x, int y, int code) {
  // Cleared first so that, if the template has no CellObj, GribCreate sees null and does not count
  // the previous cell a second time.
  cellscript = nullptr;
  ObjTmp = Instantiate(CellTemplate, GribParent ? &GribParent->transform : nullptr);
  ObjTmp->transform.localPosition = Vector3(static_cast<float>(x), static_cast<float>(y), 0.f);
  cellscript = ObjTmp->GetComponent<CellObj>();
  if (!cellscript) return;
  cellscript->CellCode = code;
  cellscript->cell = SetCell(code, x, y);
  cellscript->SetSprite(cellscript->cell.CellType - 1);
  GribCell[x][y] = ObjTmp;
  GribCellObj[x][y] = cellscript;
}

void GribManager::EffectCrash(MapTable map) {
  EffectSpawner* fx = EffectSpawner::effect;
  if (!fx) return;
  // Replaces the entries GribCreate made; those objects stay in the scene unused.
  for (int x = 0; x < kGribColumns; ++x)
    for (int y = 0; y < kGribRows; ++y)
      if (map[x][y] >= 1)
        fx->JewelCrashArray[x][y] = fx->JewelCash(Vector3(static_cast<float>(x), static_cast<float>(y), 0.f));
}

// ---- The frame around the cells --------------------------------------------------------

bool GribManager::left(const MapTable& m, int x, int y) const { return x == 0 || m[x - 1][y] < 1; }
// Beyond the board counts as empty, so cells on the rim get a frame. In all these neighbour tests
// the range check stands first, which keeps || from indexing outside the table.
bool GribManager::right(const MapTable& m, int x, int y) const { return x == 6 || m[x + 1][y] < 1; }
bool GribManager::top(const MapTable& m, int x, int y) const { return y == 8 || m[x][y + 1] < 1; }
bool GribManager::bot(const MapTable& m, int x, int y) const { return y == 0 || m[x][y - 1] < 1; }
bool GribManager::topleft(const MapTable& m, int x, int y) const {
  return x - 1 < 0 || y + 1 > 8 || m[x - 1][y + 1] < 1;
}
bool GribManager::topright(const MapTable& m, int x, int y) const {
  return x + 1 > 6 || y + 1 > 8 || m[x + 1][y + 1] < 1;
}
bool GribManager::botleft(const MapTable& m, int x, int y) const {
  return x - 1 < 0 || y - 1 < 0 || m[x - 1][y - 1] < 1;
}
bool GribManager::botright(const MapTable& m, int x, int y) const {
  return x + 1 > 6 || y - 1 < 0 || m[x + 1][y - 1] < 1;
}

GameObject* GribManager::PlacePiece(const Template& piece, Vector3 base) {
  // An unset template places nothing, so a scene may leave out single frame pieces.
  if (!piece) return nullptr;
  GameObject* obj = Instantiate(piece, BorderParent ? &BorderParent->transform : nullptr);
  // The template's own local position carries the offset onto its edge or corner.
  obj->transform.localPosition = obj->transform.localPosition + base;
  return obj;
}

void GribManager::BorderCreate(MapTable map) {
  for (int x = 0; x < kGribColumns; ++x)
    for (int y = 0; y < kGribRows; ++y) {
      if (map[x][y] >= 1) {
        GameObject* c = GribCell[x][y].get();
        borderins(c, left(map, x, y), right(map, x, y), top(map, x, y), bot(map, x, y));
        CornerOutChecker(c, topleft(map, x, y), topright(map, x, y), botleft(map, x, y), botright(map, x, y), x, y,
                         map);
      } else {
        // Cells carry the edges and outer corners; a hole carries the inner corners, where two of
        // its side neighbours meet.
        boderInChecker(map, x, y);
      }
    }
}

void GribManager::borderins(GameObject* cellObject, bool l, bool r, bool t, bool b) {
  if (!cellObject) return;
  Vector3 base = cellObject->transform.localPosition;
  if (l) PlacePiece(border[2], base);
  if (r) PlacePiece(border[3], base);
  if (t) PlacePiece(border[1], base);
  if (b) PlacePiece(border[0], base);
}

void GribManager::CornerOutChecker(GameObject* cellObject, bool tl, bool tr, bool bl, bool br, int x, int y,
                                   const MapTable& map) {
  if (!cellObject) return;
  Vector3 base = cellObject->transform.localPosition;
  bool t = top(map, x, y), b = bot(map, x, y), l = left(map, x, y), r = right(map, x, y);
  // An outer corner needs both sides and the diagonal empty. If the top-left diagonal holds a cell
  // while top and left are empty, no piece goes here; the two holes between those cells place
  // inner corners instead.
  if (t && tl && l) PlacePiece(corner[0], base);
  if (t && tr && r) PlacePiece(corner[1], base);
  if (b && bl && l) PlacePiece(corner[2], base);
  if (b && br && r) PlacePiece(corner[3], base);
}

void GribManager::boderInChecker(const MapTable& m, int x, int y) {
  auto at = [](int px, int py) { return Vector3(static_cast<float>(px), static_cast<float>(py), 0.f); };
  // Each piece is based on the lower-left slot of the 2 x 2 block formed by the hole, its two
  // neighbours and their shared diagonal. A hole at (3, 4) with cells left and above puts
  // corner[4] at (2, 4). The four tests are independent, so an enclosed hole can get four pieces.
  if (x - 1 >= 0 && y - 1 >= 0 && m[x - 1][y] >= 1 && m[x][y - 1] >= 1) PlacePiece(corner[6], at(x - 1, y - 1));
  if (x - 1 >= 0 && y + 1 <= 8 && m[x - 1][y] >= 1 && m[x][y + 1] >= 1) PlacePiece(corner[4], at(x - 1, y));
  if (x + 1 <= 6 && y - 1 >= 0 && m[x + 1][y] >= 1 && m[x][y - 1] >= 1) PlacePiece(corner[7], at(x, y - 1));
  if (x + 1 <= 6 && y + 1 <= 8 && m[x + 1][y] >= 1 && m[x][y + 1] >= 1) PlacePiece(corner[5], at(x, y));
}

// ---- Map files -------------------------------------------------------------------------

std::optional<MapTable> GribManager::MapReader(const std::string& mapName) {
  const std::string name = "Maps/" + mapName;
  std::optional<std::string> text = Resources::LoadText(name);
  if (!text) {
    Log::Warn("map " + name + ": missing");
    return std::nullopt;
  }
  // Value i lands in column i % 7 and row 8 - i / 7: the first goes to [0][8], the eighth to
  // [0][7] and the 63rd to [6][0].
  MapTable map{};
  std::string_view rest = *text;
  // The loop ends after 63 values, and text beyond them is not looked at.
  for (int i = 0; i < kTokens; ++i) {
    // Every tab, line feed and comma ends a token; what follows the last one is a token too.
    size_t sep = rest.find_first_of("\t\n,");
    if (sep == std::string_view::npos && rest.empty()) {
      Log::Warn("map " + name + ": only " + std::to_string(i) + " values");
      return std::nullopt;
    }
    // Two separators in a row give an empty token, which ParseCode refuses. A tab right before the
    // line feed therefore rejects the whole map.
    std::string_view token = rest.substr(0, sep);
    rest = sep == std::string_view::npos ? std::string_view{} : rest.substr(sep + 1);
    std::optional<int32_t> code = ParseCode(token);
    if (!code) {
      Log::Warn("map " + name + ": value " + std::to_string(i + 1) + " is not an integer");
      return std::nullopt;
    }
    // A 10 would make a cell of type 0, which has no sprite; such a map is refused whole.
    if (*code == 10) {
      Log::Warn("map " + name + ": value " + std::to_string(i + 1) + " is the invalid code 10");
      return std::nullopt;
    }
    // The file reads like the screen: the first line is the top row.
    map[i % kColumns][kRows - 1 - i / kColumns] = *code;
  }
  return map;
}

CellObj* GribManager::CellAt(int x, int y) {
  if (!cell || !OnGrib(x, y)) return nullptr;
  return cell->GribCellObj[x][y].get();
}

int GribManager::EffectAt(int x, int y) {
  CellObj* c = CellAt(x, y);
  return c ? c->cell.CellEffect : 0;
}

Cell GribManager::SetCell(int code, int x, int y) {
  Cell cell;
  cell.CellPosition = Vector2(static_cast<float>(x), static_cast<float>(y));
  // Codes up to 9 are a bare type. From 11 on the last digit is the effect and the rest the type:
  // 14 is type 1 with effect 4, 30 is type 3 with effect 0.
  if (code < 11) {
    cell.CellType = code % 10;
    cell.CellEffect = Cell::EFFECT_NONE;
  } else {
    cell.CellType = code / 10;
    cell.CellEffect = code % 10;
  }
  return cell;
}

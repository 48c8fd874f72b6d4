/*
 * Turns rows of tokens into jewels on the board, turns the board back into tokens, and checks the
 * tables both directions rely on. Place parses the whole text into a token grid first and touches
 * the spawner only once every row has passed; Dump goes the other way through TokenAt. The grid
 * and the spawner are reached through their static pointers, and the cells have to be built before
 * jewels can be placed.
 */
#include "board/BoardScript.h"

#include <sstream>

#include "board/CellObj.h"
#include "board/EffectSpawner.h"
#include "board/GameController.h"
#include "board/GribManager.h"
#include "board/JewelSpawner.h"
#include "platform/render/Camera.h"
#include "platform/render/HitArea.h"

namespace {
struct Token {
  enum Kind { Keep, None, Colour, Magic, Star } kind = Keep;
  int colour = 0;
  int power = 0;
};

// Reads one token; on false, out may be half filled. "3b" gives colour 3 with power BOOM, while
// "7" and "3x" are refused. The "#" that TokenAt writes for a hole is refused too, so a dumped
// board with holes needs "." or "?" there before Place takes it.
bool ParseToken(const std::string& t, Token& out) {
  if (t == "?") return out.kind = Token::Keep, true;
  if (t == ".") return out.kind = Token::None, true;
  if (t == "M") return out.kind = Token::Magic, out.power = GameController::MAGIC, true;
  if (t == "S") return out.kind = Token::Star, true;
  if (t.empty() || t.size() > 2 || t[0] < '0' || t[0] > '6') return false;
  out.kind = Token::Colour;
  out.colour = t[0] - '0';
  out.power = 0;
  if (t.size() == 2) {
    switch (t[1]) {
      case 'b': out.power = GameController::BOOM; break;
      case 'r': out.power = GameController::ROW_LIGHTING; break;
      case 'c': out.power = GameController::COLLUMN_LIGHTING; break;
      case 't': out.power = GameController::TIME; break;
      default: return false;
    }
  }
  return true;
}

std::vector<std::string> Split(const std::string& row) {
  std::istringstream in(row);
  std::vector<std::string> out;
  for (std::string t; in >> t;) out.push_back(t);
  return out;
}

std::string At(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

// Empties both jewel tables together, since CheckInvariants reports a slot where only one of them
// is filled.
void Clear(JewelSpawner* sp, int x, int y) {
  if (GameObject* old = sp->JewelGrib[x][y].get()) ::Destroy(old);
  sp->JewelGrib[x][y].reset();
  sp->JewelGribScript[x][y].reset();
}
}  // namespace

std::string BoardScript::Place(const std::vector<std::string>& rows) {
  JewelSpawner* sp = JewelSpawner::spawn;
  GribManager* gm = GribManager::cell;
  if (!sp || !gm) return "no board in the scene";
  if (rows.size() != 9) return "need 9 rows, got " + std::to_string(rows.size());
  Grib<Token> tokens{};
  int stars = 0;
  for (int r = 0; r < kGribRows; ++r) {
    std::vector<std::string> cols = Split(rows[r]);
    // The text runs from the top down while y grows upwards: row 0 is y 8 and row 8 is y 0.
    const int y = 8 - r;
    if (cols.size() != 7) return "row " + std::to_string(y) + ": need 7 tokens, got " + std::to_string(cols.size());
    for (int x = 0; x < kGribColumns; ++x) {
      Token& t = tokens[x][y];
      if (!ParseToken(cols[x], t)) return "bad token '" + cols[x] + "' at " + At(x, y);
      // A hole accepts only "?" and "."; before the cells are built every slot counts as a hole.
      if (!gm->GribCellObj[x][y] && t.kind != Token::Keep && t.kind != Token::None)
        return "a jewel on the hole at " + At(x, y);
      stars += t.kind == Token::Star;
    }
  }
  // Last check before the board is touched; from here on no error is returned.
  if (stars > 1) return "more than one star";
  GameController* gc = GameController::action;
  for (int x = 0; x < kGribColumns; ++x)
    for (int y = 0; y < kGribRows; ++y) {
      const Token& t = tokens[x][y];
      const Vector3 pos(static_cast<float>(x), static_cast<float>(y), 0.f);
      switch (t.kind) {
        case Token::Keep:
          break;
        case Token::None:
          Clear(sp, x, y);
          break;
        case Token::Star:
          Clear(sp, x, y);
          sp->SpawnStar(pos.xy());
          if (gc) gc->isStar = true;
          break;
        case Token::Colour:
        case Token::Magic: {
          // Magic jewels carry no colour digit, so their type is the fixed 8.
          const int type = t.kind == Token::Magic ? 8 : t.colour;
          GameObject* obj = sp->SpawnJewelPower(type, t.power, pos);
          if (!obj) break;
          if (HitArea* h = obj->GetComponent<HitArea>()) h->SetEnabled(true);
          if (EffectSpawner* fx = EffectSpawner::effect) {
            if (t.power == GameController::ROW_LIGHTING || t.power == GameController::COLLUMN_LIGHTING)
              fx->ThunderRow(obj, t.power);
            if (t.power == GameController::TIME) fx->Clock(obj);
          }
          break;
        }
      }
    }
  return "";
}

std::string BoardScript::TokenAt(int x, int y) {
  GribManager* gm = GribManager::cell;
  JewelSpawner* sp = JewelSpawner::spawn;
  if (!gm || !sp || !OnGrib(x, y)) return "#";
  if (!gm->GribCellObj[x][y]) return "#";
  JewelObj* j = sp->JewelGribScript[x][y].get();
  if (!j) return ".";
  // Star and magic are tested before a digit is written, as they have letters of their own. A
  // jewel of type 3 with ROW_LIGHTING gives "3r"; a power without a suffix leaves the bare type.
  if (j->jewel.JewelType == Jewel::TYPE_STAR) return "S";
  if (j->jewel.JewelType == Jewel::TYPE_MAGIC) return "M";
  std::string s = std::to_string(j->jewel.JewelType);
  switch (j->jewel.JewelPower) {
    case GameController::BOOM: s += 'b'; break;
    case GameController::ROW_LIGHTING: s += 'r'; break;
    case GameController::COLLUMN_LIGHTING: s += 'c'; break;
    case GameController::TIME: s += 't'; break;
    default: break;
  }
  return s;
}

std::vector<std::string> BoardScript::Dump() {
  std::vector<std::string> rows;
  // Starts at y 8 so that the first row is the top one, as Place reads it.
  for (int y = 8; y >= 0; --y) {
    std::string row;
    for (int x = 0; x < kGribColumns; ++x) {
      if (x) row += ' ';
      row += TokenAt(x, y);
    }
    rows.push_back(row);
  }
  return rows;
}

// Slot numbers serve as local coordinates under GribParent, whose transform turns them into world
// ones. Without a camera the world point is returned as it is.
Vector2 BoardScript::CellScreenPoint(int x, int y) {
  Vector3 world(static_cast<float>(x), static_cast<float>(y), 0.f);
  if (GribManager* gm = GribManager::cell; gm && gm->GribParent)
    world = gm->GribParent->transform.TransformPoint(world);
  if (!Camera::main) return world.xy();
  return Camera::main->WorldToScreenPoint(world).xy();
}

// Gives one message per mismatch; the list is also empty when the grid or the spawner is absent.
std::vector<std::string> BoardScript::CheckInvariants() {
  std::vector<std::string> out;
  GribManager* gm = GribManager::cell;
  JewelSpawner* sp = JewelSpawner::spawn;
  if (!gm || !sp) return out;
  // Before the build has made any cell there is nothing to compare with the map.
  bool built = false;
  for (auto& col : gm->GribCellObj)
    for (auto& c : col) built = built || static_cast<bool>(c);
  for (int x = 0; x < kGribColumns; ++x)
    for (int y = 0; y < kGribRows; ++y) {
      CellObj* cell = gm->GribCellObj[x][y].get();
      if (built && (gm->Map[x][y] >= 1) != (cell != nullptr))
        out.push_back("cell table and map disagree at " + At(x, y));
      if (static_cast<bool>(gm->GribCell[x][y]) != (cell != nullptr))
        out.push_back("cell objects and cell components disagree at " + At(x, y));
      GameObject* obj = sp->JewelGrib[x][y].get();
      JewelObj* j = sp->JewelGribScript[x][y].get();
      // A slot empty in both tables is valid. After a mismatch the slot is skipped, because the
      // checks below read j.
      if (!obj && !j) continue;
      if (!obj || !j || j->gameObject != obj) {
        out.push_back("jewel tables disagree at " + At(x, y));
        continue;
      }
      if (!cell) out.push_back("a jewel stands on the hole at " + At(x, y));
      // Exact comparison works here, as small whole numbers have exact float values.
      if (j->jewel.JewelPosition.x != static_cast<float>(x) || j->jewel.JewelPosition.y != static_cast<float>(y))
        out.push_back("jewel in slot " + At(x, y) + " thinks it is at (" + std::to_string(j->jewel.JewelPosition.x) +
                      ", " + std::to_string(j->jewel.JewelPosition.y) + ")");
    }
  return out;
}

#include "sim/BoardModel.h"

#include <array>
#include <cstdint>

#include "board/CellObj.h"
#include "board/GribManager.h"
#include "board/JewelSpawner.h"

BoardModel BoardModel::FromScene() {
  BoardModel b;
  GribManager* gm = GribManager::cell;
  JewelSpawner* sp = JewelSpawner::spawn;
  for (int x = 0; x < W; ++x)
    for (int y = 0; y < H; ++y) {
      if (gm)
        if (CellObj* c = gm->GribCellObj[x][y].get()) {
          b.cellType[x][y] = static_cast<int8_t>(c->cell.CellType < 1 ? 1 : c->cell.CellType > 100 ? 100 : c->cell.CellType);
          b.effect[x][y] = static_cast<int8_t>(c->cell.CellEffect);
        }
      if (sp)
        if (JewelObj* j = sp->JewelGribScript[x][y].get()) {
          b.jewel[x][y].type = static_cast<int8_t>(j->jewel.JewelType);
          b.jewel[x][y].power = static_cast<int8_t>(j->jewel.JewelPower);
        }
    }
  return b;
}

int BoardModel::RunAt(int fx, int fy, int ax, int ay, int type, std::vector<std::array<int, 2>>* out) const {
  // One direction of a scan: stops at the moving jewel's own column (rows) or row (columns).
  // The slots are kept only when the caller wants them.
  using Line = std::array<std::array<int, 2>, 8>;
  auto scan = [&](int dx, int dy, Line* buf) {
    int n = 0;
    for (int x = ax + dx, y = ay + dy; On(x, y); x += dx, y += dy, ++n) {
      if ((dx != 0 && x == fx) || (dy != 0 && y == fy)) break;
      const Slot& s = jewel[x][y];
      if (s.type == kEmpty || s.type != type || effect[x][y] != kNoEffect) break;
      if (buf) (*buf)[n] = {x, y};
    }
    return n;
  };
  Line l, r, t, d;  // filled only when kept, read only then
  const bool keep = out != nullptr;
  const int nl = scan(-1, 0, keep ? &l : nullptr), nr = scan(1, 0, keep ? &r : nullptr);
  const int nt = scan(0, 1, keep ? &t : nullptr), nd = scan(0, -1, keep ? &d : nullptr);
  int n = 1;
  if (nl + nr >= 2) {
    n += nl + nr;
    if (out) {
      for (int i = 0; i < nl; ++i) out->push_back(l[i]);
      for (int i = 0; i < nr; ++i) out->push_back(r[i]);
    }
  }
  if (nt + nd >= 2) {
    n += nt + nd;
    if (out) {
      for (int i = 0; i < nt; ++i) out->push_back(t[i]);
      for (int i = 0; i < nd; ++i) out->push_back(d[i]);
    }
  }
  return n;
}

bool BoardModel::MakesRun(int fx, int fy, int ax, int ay, int type) const {
  // A slot a scan from `at` would count: on the board, off the moving jewel's column (rows)
  // or row (columns), the same type and no effect.
  if (type == kEmpty) return false;
  auto rowSlot = [&](int x) { return x != fx && On(x, ay) && jewel[x][ay].type == type && effect[x][ay] == kNoEffect; };
  auto colSlot = [&](int y) { return y != fy && On(ax, y) && jewel[ax][y].type == type && effect[ax][y] == kNoEffect; };
  const bool l1 = rowSlot(ax - 1), r1 = rowSlot(ax + 1);
  if ((l1 && (r1 || rowSlot(ax - 2))) || (r1 && rowSlot(ax + 2))) return true;
  const bool t1 = colSlot(ay + 1), d1 = colSlot(ay - 1);
  return (t1 && (d1 || colSlot(ay + 2))) || (d1 && colSlot(ay - 2));
}

bool BoardModel::Accepts(const Move& m, Outcome* out) const {
  if (!On(m.x1, m.y1) || !On(m.x2, m.y2)) return false;
  const Slot& a = jewel[m.x1][m.y1];
  const Slot& b = jewel[m.x2][m.y2];
  if (a.type == kEmpty || b.type == kEmpty) return false;
  if ((a.type == kStar && b.type == kMagic) || (a.type == kMagic && b.type == kStar)) return false;
  // Asked only whether: two slots each way tell it, no run is counted.
  if (!out)
    return a.type == kMagic || b.type == kMagic || MakesRun(m.x1, m.y1, m.x2, m.y2, a.type) ||
           MakesRun(m.x2, m.y2, m.x1, m.y1, b.type);
  std::vector<std::array<int, 2>>* list = out ? &out->broken : nullptr;
  const size_t mark = list ? list->size() : 0;
  const int n1 = RunAt(m.x1, m.y1, m.x2, m.y2, a.type, list);
  if (list && n1 < 3) list->resize(mark);
  if (list && n1 >= 3) list->push_back({m.x2, m.y2});
  const size_t mark2 = list ? list->size() : 0;
  const int n2 = RunAt(m.x2, m.y2, m.x1, m.y1, b.type, list);
  if (list && n2 < 3) list->resize(mark2);
  if (list && n2 >= 3) list->push_back({m.x1, m.y1});
  const bool ok = n1 > 2 || a.type == kMagic || n2 > 2 || b.type == kMagic;
  if (out) {
    out->n1 = n1 > 2 ? n1 : 0;
    out->n2 = n2 > 2 ? n2 : 0;
    if (a.type == kMagic && b.type == kMagic) out->magicMagic = true;
    else if (a.type == kMagic && n1 < 3) out->colourClear = b.type;
    else if (b.type == kMagic && n2 < 3) out->colourClear = a.type;
  }
  return ok;
}

namespace {
// The board as a run scan sees it, for asking about every swap at once: per slot the type a
// scan counts there, or none (an empty slot, an effect, off the board: two slots of margin
// each side), so a slot test is one look.
class RunGrid {
 public:
  explicit RunGrid(const BoardModel& b) : b_(b) {
    for (auto& col : kind_) col.fill(kNone);
    for (int x = 0; x < BoardModel::W; ++x)
      for (int y = 0; y < BoardModel::H; ++y)
        if (b.jewel[x][y].type != BoardModel::kEmpty && b.effect[x][y] == BoardModel::kNoEffect)
          kind_[x + 2][y + 2] = b.jewel[x][y].type;
  }
  // BoardModel::Accepts(m) without an outcome, on the grid.
  bool Accepts(const BoardModel::Move& m) const {
    if (!b_.On(m.x1, m.y1) || !b_.On(m.x2, m.y2)) return false;
    const int a = b_.jewel[m.x1][m.y1].type, c = b_.jewel[m.x2][m.y2].type;
    if (a == BoardModel::kEmpty || c == BoardModel::kEmpty) return false;
    if ((a == BoardModel::kStar && c == BoardModel::kMagic) || (a == BoardModel::kMagic && c == BoardModel::kStar)) return false;
    return a == BoardModel::kMagic || c == BoardModel::kMagic || Run(m.x1, m.y1, m.x2, m.y2, a) || Run(m.x2, m.y2, m.x1, m.y1, c);
  }

 private:
  // BoardModel::MakesRun for a jewel that is not empty, `at` on the board.
  bool Run(int fx, int fy, int ax, int ay, int type) const {
    auto rowSlot = [&](int x) { return x != fx && kind_[x + 2][ay + 2] == type; };
    auto colSlot = [&](int y) { return y != fy && kind_[ax + 2][y + 2] == type; };
    const bool l1 = rowSlot(ax - 1), r1 = rowSlot(ax + 1);
    if ((l1 && (r1 || rowSlot(ax - 2))) || (r1 && rowSlot(ax + 2))) return true;
    const bool t1 = colSlot(ay + 1), d1 = colSlot(ay - 1);
    return (t1 && (d1 || colSlot(ay + 2))) || (d1 && colSlot(ay - 2));
  }
  static constexpr int16_t kNone = -1000;  // no jewel type is this
  const BoardModel& b_;
  std::array<std::array<int16_t, BoardModel::H + 4>, BoardModel::W + 4> kind_;
};
}  // namespace

std::vector<BoardModel::Move> BoardModel::AcceptedMoves() const {
  std::vector<Move> out;
  const RunGrid grid(*this);
  for (int x = 0; x < W; ++x)
    for (int y = 0; y < H; ++y) {
      if (jewel[x][y].type == kEmpty) continue;
      const Move right{x, y, x + 1, y}, up{x, y, x, y + 1};
      if (grid.Accepts(right)) out.push_back(right);
      if (grid.Accepts(up)) out.push_back(up);
    }
  return out;
}

bool BoardModel::HasAcceptedMove() const {
  const RunGrid grid(*this);
  for (int x = 0; x < W; ++x)
    for (int y = 0; y < H; ++y) {
      if (jewel[x][y].type == kEmpty) continue;
      if (grid.Accepts({x, y, x + 1, y}) || grid.Accepts({x, y, x, y + 1})) return true;
    }
  return false;
}

bool BoardModel::FirstMove(Move& out) const {
  for (int x = 0; x < W; ++x)
    for (int y = 0; y < H; ++y) {
      const Slot& j = jewel[x][y];
      if (j.type == kEmpty || !Cell(x, y) || effect[x][y] != kNoEffect) continue;
      if (j.type == kMagic) {
        const int nb[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (auto& p : nb)
          if (On(p[0], p[1]) && jewel[p[0]][p[1]].type != kEmpty && jewel[p[0]][p[1]].type != kStar) {
            out = {x, y, p[0], p[1]};
            return true;
          }
      }
      const int cand[4][2] = {{x, y + 1}, {x, y - 1}, {x + 1, y}, {x - 1, y}};
      for (auto& p : cand) {
        if (!Cell(p[0], p[1]) || effect[p[0]][p[1]] != kNoEffect) continue;
        const Slot& t = jewel[p[0]][p[1]];
        if (t.type == kMagic) {
          if (j.type == kStar) continue;  // refused by the swap rule
          out = {x, y, p[0], p[1]};
          return true;
        }
        if (MakesRun(x, y, p[0], p[1], j.type)) {
          if (t.type == kEmpty) break;  // an empty candidate ends this jewel's test
          out = {x, y, p[0], p[1]};
          return true;
        }
      }
    }
  return false;
}

int BoardModel::Layered() const {
  int n = 0;
  for (auto& col : cellType)
    for (int8_t c : col) n += c >= 2;
  return n;
}

bool BoardModel::Star(int& x, int& y) const {
  for (int i = 0; i < W; ++i)
    for (int j = 0; j < H; ++j)
      if (jewel[i][j].type == kStar) {
        x = i;
        y = j;
        return true;
      }
  return false;
}

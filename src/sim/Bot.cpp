#include "sim/Bot.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "board/BoardScript.h"
#include "board/GameController.h"
#include "board/Supporter.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/KeyCursor.h"
#include "platform/ui/RectTransform.h"
#include "play/Timer.h"
#include "play/WinUI.h"
#include "progress/PLayerInfo.h"
#include "sim/SimSession.h"

using Move = BoardModel::Move;

namespace {

bool Refused(const std::vector<Move>& refused, const Move& m) {
  for (const Move& r : refused)
    if (r == m || (r.x1 == m.x2 && r.y1 == m.y2 && r.x2 == m.x1 && r.y2 == m.y1)) return true;
  return false;
}

bool SameJewels(const BoardModel& a, const BoardModel& b) {
  return std::memcmp(&a.jewel, &b.jewel, sizeof a.jewel) == 0 && std::memcmp(&a.effect, &b.effect, sizeof a.effect) == 0;
}

// Plays the move finder's pair, pressing the hint button while hints last and once more to
// see (and close) the offer of more.
class HintBot : public Bot {
 public:
  bool PressHint(int hintsLeft) override {
    if (hintsLeft > 0) return true;
    if (offerSeen_) return false;
    offerSeen_ = true;
    return true;
  }
  bool Choose(const BoardModel& b, const std::vector<Move>& refused, Move& out) override {
    if (Supporter* sp = Supporter::sp; sp && sp->AvaiableObj[0] && sp->AvaiableObj[1]) {
      Move m{static_cast<int>(sp->AvaiableMove[0].x), static_cast<int>(sp->AvaiableMove[0].y),
             static_cast<int>(sp->AvaiableMove[1].x), static_cast<int>(sp->AvaiableMove[1].y)};
      if (!Refused(refused, m)) return out = m, true;
    }
    // The finder leaves the pair empty when its move is a magic jewel's.
    Move m;
    if (b.FirstMove(m) && !Refused(refused, m)) return out = m, true;
    for (const Move& a : b.AcceptedMoves())
      if (!Refused(refused, a)) return out = a, true;
    return false;
  }

 private:
  bool offerSeen_ = false;
};

class GreedyBot : public Bot {
 public:
  bool Choose(const BoardModel& b, const std::vector<Move>& refused, Move& out) override {
    double best = -std::numeric_limits<double>::infinity();
    bool found = false;
    for (const Move& m : b.AcceptedMoves()) {
      if (Refused(refused, m)) continue;
      const double v = GreedyValue(b, m) + rng_.Range(0.f, 0.05f);
      if (v > best) best = v, out = m, found = true;
    }
    return found;
  }
};

class RandomBot : public Bot {
 public:
  bool Choose(const BoardModel& b, const std::vector<Move>& refused, Move& out) override {
    std::vector<Move> all;
    for (const Move& m : b.AcceptedMoves())
      if (!Refused(refused, m)) all.push_back(m);
    if (all.empty()) return false;
    out = all[static_cast<size_t>(rng_.Range(0, static_cast<int>(all.size())))];
    return true;
  }
};

}  // namespace

std::unique_ptr<Bot> Bot::Make(const std::string& name) {
  if (name == "hint") return std::make_unique<HintBot>();
  if (name == "greedy") return std::make_unique<GreedyBot>();
  if (name == "random") return std::make_unique<RandomBot>();
  return nullptr;
}

const std::vector<std::string>& Bot::Names() {
  static const std::vector<std::string> n = {"hint", "greedy", "random"};
  return n;
}

namespace {
// A set of slots as bits, bit x * H + y: walking the bits upwards visits the slots in the
// order (x, y) pairs sort in.
using SlotSet = uint64_t;
static_assert(BoardModel::W * BoardModel::H <= 64);
constexpr SlotSet Bit(int x, int y) { return SlotSet{1} << (x * BoardModel::H + y); }
}  // namespace

double GreedyValue(const BoardModel& b, const Move& m) {
  BoardModel::Outcome o;
  o.broken.reserve(2 * (BoardModel::W + BoardModel::H));  // one block for any two runs, not a growing one
  if (!b.Accepts(m, &o)) return -std::numeric_limits<double>::infinity();
  int sx = -1, sy = -1;
  const bool star = b.Star(sx, sy);
  SlotSet broken = 0;
  for (auto& p : o.broken) broken |= Bit(p[0], p[1]);
  if (o.colourClear >= 0)
    for (int x = 0; x < BoardModel::W; ++x)
      for (int y = 0; y < BoardModel::H; ++y)
        if (b.jewel[x][y].type == o.colourClear) broken |= Bit(x, y);
  // Power jewels in the break fire once: bombs, row and column lightnings.
  SlotSet area = broken;
  double v = o.magicMagic ? 8.0 : 0.0;
  for (SlotSet rest = broken; rest; rest &= rest - 1) {
    const int k = std::countr_zero(rest), x = k / BoardModel::H, y = k % BoardModel::H;
    switch (b.jewel[x][y].power) {
      case GameController::BOOM:
        for (int i = x - 1; i <= x + 1; ++i)
          for (int j = y - 1; j <= y + 1; ++j)
            if (b.Cell(i, j)) area |= Bit(i, j);
        break;
      case GameController::ROW_LIGHTING:
        for (int i = 0; i < BoardModel::W; ++i)
          if (b.Cell(i, y)) area |= Bit(i, y);
        break;
      case GameController::COLLUMN_LIGHTING:
        for (int j = 0; j < BoardModel::H; ++j)
          if (b.Cell(x, j)) area |= Bit(x, j);
        break;
      case GameController::TIME: v += 3; break;
      default: break;
    }
  }
  SlotSet freed = 0;
  for (SlotSet rest = area; rest; rest &= rest - 1) {
    const int k = std::countr_zero(rest), x = k / BoardModel::H, y = k % BoardModel::H;
    if (b.jewel[x][y].type == BoardModel::kStar) continue;
    v += 1;
    if (b.cellType[x][y] >= 2) v += 10;
    if (star && x == sx && y < sy) v += 12;
    if (b.effect[x][y] >= BoardModel::kLock && !(broken & Bit(x, y))) freed |= Bit(x, y);
    const int nb[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
    for (auto& p : nb)
      if (b.Cell(p[0], p[1]) && b.effect[p[0]][p[1]] >= BoardModel::kLock) freed |= Bit(p[0], p[1]);
  }
  v += 6.0 * static_cast<double>(std::popcount(freed));
  for (int n : {o.n1, o.n2}) v += n >= 5 ? 12 : n == 4 ? 6 : 0;
  // The star goes down with its swap.
  if (b.jewel[m.x1][m.y1].type == BoardModel::kStar) v += 30.0 * (m.y1 - m.y2);
  if (b.jewel[m.x2][m.y2].type == BoardModel::kStar) v += 30.0 * (m.y2 - m.y1);
  // Low moves shake more of the board loose.
  v += 0.3 * (8 - std::min(m.y1, m.y2)) / 8.0;
  return v;
}

nlohmann::json PlayResult::ToJson() const {
  nlohmann::json j;
  j["level"] = level;
  j["mode"] = classic ? "classic" : "level";
  j["seed"] = seed;
  j["bot"] = bot;
  j["result"] = skipped ? "skipped" : won ? "win" : timedOut ? "timeout" : "loss";
  j["win"] = won;
  j["skipped"] = skipped;
  j["seconds"] = std::round(seconds * 1000.0) / 1000.0;
  j["score"] = score;
  j["stars"] = stars;
  j["swaps"] = swaps;
  j["reshuffles"] = reshuffles;
  j["frames"] = frames;
  if (won) j["time_left"] = std::round(timeLeft * 1000.0) / 1000.0;
  j["soft_lock"] = softLock;
  return j;
}

namespace {

// Plays one swap through touches: a swipe from the jewel whose neighbour can be swiped onto
// (a swipe never lands on a lock or ice), or two taps when neither can.
void PlaySwap(SimSession& s, const BoardModel& b, const Move& m) {
  const bool toLocked = b.effect[m.x2][m.y2] >= BoardModel::kLock, fromLocked = b.effect[m.x1][m.y1] >= BoardModel::kLock;
  if (!toLocked) {
    s.SwipeCells(m.x1, m.y1, m.x2, m.y2);
  } else if (!fromLocked) {
    s.SwipeCells(m.x2, m.y2, m.x1, m.y1);
  } else {
    s.TapCell(m.x1, m.y1);
    s.TapCell(m.x2, m.y2);
  }
}

GameObject* Obj(const Ref<GameObject>& r) { return r ? r.get() : nullptr; }

// Moves the keyboard cursor onto the screen point (and the object `want`, when given), one
// arrow a frame along the longer way, and selects there. False when it does not get there.
bool NavSelect(SimSession& s, Vector2 p, const std::function<void(NavKey)>& nav, GameObject* want = nullptr) {
  for (int i = 0; i < 40; ++i) {
    const UiGeometry::Rect b = KeyCursor::Box();
    const bool on = KeyCursor::Visible() && KeyCursor::Target();
    if (on && b.Contains(p) && (!want || KeyCursor::Target() == want)) {
      nav(NavKey::Select);
      s.Step(3);  // the select, then the tap's press and release
      return true;
    }
    const Vector2 d = p - Vector2{(b.x0 + b.x1) * 0.5f, (b.y0 + b.y1) * 0.5f};
    nav(!on ? NavKey::Up  // the first key only shows the cursor
            : std::fabs(d.x) > std::fabs(d.y) ? (d.x > 0 ? NavKey::Right : NavKey::Left)
                                              : (d.y > 0 ? NavKey::Up : NavKey::Down));
    s.Step(1);
  }
  return false;
}

// A swap with the cursor: select the jewel, then its neighbour.
void NavSwap(SimSession& s, const Move& m, const std::function<void(NavKey)>& nav) {
  if (NavSelect(s, BoardScript::CellScreenPoint(m.x1, m.y1), nav))
    NavSelect(s, BoardScript::CellScreenPoint(m.x2, m.y2), nav);
}

}  // namespace

PlayResult PlayLevel(SimSession& s, Bot& bot, const PlayOptions& opt) {
  PlayResult r;
  r.level = s.setup().level;
  r.classic = s.setup().classic;
  r.seed = s.setup().seed;
  bot.Seed(s.setup().seed);
  const int maxFrames = static_cast<int>(opt.maxSeconds * 60.f);
  std::vector<Move> refused;
  BoardModel lastBoard;
  bool hintAsked = false;
  int thinkLeft = -1;    // frames still to think on this settled board; -1 not drawn yet
  bool noSwap = false;   // the settled board has no accepted swap
  int stuckSince = -1;   // first frame of the settled board without one
  // More than 10 s on a settled board in play without an accepted swap: the player is stuck.
  auto watchStuck = [&](bool settled) {
    if (!settled || !noSwap) {
      stuckSince = -1;
      return;
    }
    if (stuckSince < 0) stuckSince = s.frame();
    if (s.frame() - stuckSince > 600) r.softLock = true;
  };
  auto click = [&](const std::string& name, GameObject* under = nullptr) {
    if (!opt.nav) return s.ClickButton(name, under);
    GameObject* button = s.FindButton(name, under);
    return button && NavSelect(s, button->GetComponent<RectTransform>()->ScreenCenter(), opt.nav, button);
  };
  auto shown = [](unsigned bits, SimSession::Panel p) { return (bits & (1u << static_cast<unsigned>(p))) != 0; };
  while (s.frame() < maxFrames) {
    const unsigned panels = SimSession::ShownPanels();
    if (s.Skipped() || (panels & SimSession::kLoseShown) || shown(panels, SimSession::Panel::Win)) break;
    Timer* t = Timer::timer;
    // Won() is the win moment or the win screen, and the screen is not up here.
    if (s.WinSeconds() >= 0 || !t) {
      s.Step(1);  // the end-of-level sequence runs on to the result screen
      continue;
    }
    if (shown(panels, SimSession::Panel::Help)) {
      if (!click("Close", Obj(t->objMenuHelp))) s.Step(1);
      continue;
    }
    if (shown(panels, SimSession::Panel::HintOffer)) {
      GameObject* panel = Supporter::sp ? Supporter::sp->objRequestHintTable : nullptr;
      if (!click("btnNo1", panel) && !click("btnOK2", panel) && !click("btnClose1", panel))
        s.Step(1);
      continue;
    }
    if (shown(panels, SimSession::Panel::Revive)) {
      const bool take = opt.revive && SimSession::VideoAvailable();
      if (!click(take ? "Revive" : "No", Obj(t->ReviveMenuUI))) s.Step(1);
      continue;
    }
    if (shown(panels, SimSession::Panel::Pause)) {
      if (!click("Resume", Obj(t->PauseUI))) s.Step(1);
      continue;
    }
    if (!SimSession::InPlay() || !SimSession::Settled()) {
      watchStuck(false);
      thinkLeft = thinkLeft > 0 ? -1 : thinkLeft;
      s.Step(1);
      continue;
    }
    // The board drawn on for thinking is the one played when there is nothing to think.
    std::optional<BoardModel> drawn;
    if (thinkLeft < 0) {
      thinkLeft = opt.think > 0.f ? static_cast<int>(std::lround(opt.think * 60.f * bot.ThinkJitter())) : 0;
      drawn = BoardModel::FromScene();
      noSwap = !drawn->HasAcceptedMove();
    }
    if (thinkLeft > 0) {
      --thinkLeft;
      watchStuck(true);
      s.Step(1);
      continue;
    }
    BoardModel b = drawn ? *drawn : BoardModel::FromScene();
    if (!SameJewels(b, lastBoard)) {
      refused.clear();
      hintAsked = false;
      lastBoard = b;
    }
    if (!hintAsked && Supporter::sp && bot.PressHint(Supporter::sp->m_iHintTime)) {
      hintAsked = true;
      if (click("HintButton")) continue;
    }
    Move m;
    if (!bot.Choose(b, refused, m)) {
      noSwap = !b.HasAcceptedMove();
      watchStuck(true);
      s.Step(1);
      continue;
    }
    if (opt.nav) NavSwap(s, m, opt.nav);
    else PlaySwap(s, b, m);
    ++r.swaps;
    thinkLeft = -1;
    // A refused swap only bumps: the board stays settled and unchanged.
    for (int i = 0; i < 30 && SimSession::Settled(); ++i) s.Step(1);
    if (SimSession::Settled() && SameJewels(BoardModel::FromScene(), b)) refused.push_back(m);
  }
  r.won = s.Won();
  r.skipped = s.Skipped();
  r.timedOut = !r.won && !r.skipped && !s.Lost();
  r.seconds = r.won ? s.WinSeconds() : s.PlaySeconds();
  r.frames = s.frame();
  r.timeLeft = s.WinTimeLeft();
  r.reshuffles = s.Reshuffles();
  if (PLayerInfo::Info) r.score = PLayerInfo::Info->Score;
  if (r.skipped && PLayerInfo::MapPlayer) {
    r.stars = PLayerInfo::MapPlayer->Stars;
    r.score = PLayerInfo::MapPlayer->HightScore;
  } else if (r.won && Timer::timer && Timer::timer->WinUI) {
    if (auto* w = Timer::timer->WinUI->GetComponentInChildren<WinUI>(true)) r.stars = w->star;
  }
  return r;
}

// ---- The desktop game's bot ----------------------------------------------------------------

void BotDriver::Tick() {
  if (releasePending_) {
    Input::QueuePointerMove(release_);
    Input::QueuePointerUp(release_);
    releasePending_ = false;
    wait_ = 20;  // let the swap start before looking again
    return;
  }
  if (wait_ > 0) {
    --wait_;
    return;
  }
  Timer* t = Timer::timer;
  if (!t || (GameController::action && GameController::action->GameState == Timer::WIN)) return;
  auto press = [this](Vector2 a, Vector2 b) {
    Input::QueuePointerDown(a);
    release_ = b;
    releasePending_ = true;
  };
  auto button = [&](const char* name, GameObject* under) {
    if (GameObject* o = SimSession::FindButton(name, under)) {
      Vector2 c = o->GetComponent<RectTransform>()->ScreenCenter();
      press(c, c);
      return true;
    }
    return false;
  };
  if (SimSession::Shown(SimSession::Panel::Help)) {
    button("Close", Obj(t->objMenuHelp));
    return;
  }
  if (SimSession::Shown(SimSession::Panel::HintOffer)) {
    GameObject* panel = Supporter::sp ? Supporter::sp->objRequestHintTable : nullptr;
    if (!button("btnNo1", panel) && !button("btnOK2", panel)) button("btnClose1", panel);
    return;
  }
  if (SimSession::Shown(SimSession::Panel::Revive)) {
    button(revive_ && SimSession::VideoAvailable() ? "Revive" : "No", Obj(t->ReviveMenuUI));
    return;
  }
  if (!SimSession::InPlay() || !SimSession::Settled()) return;
  BoardModel b = BoardModel::FromScene();
  if (std::memcmp(&b.jewel, &hintBoard_.jewel, sizeof b.jewel) != 0 && Supporter::sp &&
      bot_->PressHint(Supporter::sp->m_iHintTime)) {
    hintBoard_ = b;  // one press a board
    if (button("HintButton", nullptr)) return;
  }
  // The same pair again on an unchanged board a moment later: that swap bumped.
  if (Time::frameCount - lastFrame_ < 90 && std::memcmp(&b.jewel, &lastBoard_.jewel, sizeof b.jewel) == 0)
    refused_.push_back(last_);
  else
    refused_.clear();
  Move m;
  if (!bot_->Choose(b, refused_, m)) return;
  const bool toLocked = b.effect[m.x2][m.y2] >= BoardModel::kLock;
  if (toLocked) std::swap(m.x1, m.x2), std::swap(m.y1, m.y2);
  press(BoardScript::CellScreenPoint(m.x1, m.y1), BoardScript::CellScreenPoint(m.x2, m.y2));
  last_ = m;
  lastBoard_ = b;
  lastFrame_ = Time::frameCount;
}

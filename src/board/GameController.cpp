/*
 * Polls the pointer once per frame and turns a press, or a drag of more than a few units, into a
 * pair of neighbouring jewels. RuleChecker tests the pair on the unswapped board, then either
 * bounces both jewels back or swaps the tables and hands the two match lists through JewelProcess
 * to ListProcess. From there jewels break or merge, and dropjewel re-arms the fall. The powers and
 * random clears lead back to the same dropjewel call. Waits run as coroutines, so objects held
 * across them are tested again, and the other singletons are null-tested before use.
 */
#include "board/GameController.h"

#include <cmath>
#include <string>

#include "board/CellObj.h"
#include "board/EffectSpawner.h"
#include "board/GribManager.h"
#include "board/JewelSpawner.h"
#include "board/NoMoreMoveController.h"
#include "board/SpawnController.h"
#include "board/Supporter.h"
#include "board/Ulti.h"
#include "platform/engine/Random.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/render/Camera.h"
#include "platform/render/HitArea.h"
#include "platform/ui/UiEvents.h"
#include "play/Timer.h"
#include "progress/PLayerInfo.h"
#include "shell/SoundController.h"

namespace {
JewelObj* ScriptOf(GameObject* obj) { return obj ? obj->GetComponent<JewelObj>() : nullptr; }
// Goes by the object's name, so renaming a jewel object to something without "Jewel" makes it
// unselectable even though it still carries a JewelObj.
bool IsJewelObject(GameObject* obj) { return obj && obj->name.find("Jewel") != std::string::npos; }
// A jewel that falls or is leaving the board has its hit area off: it is drawn away from its
// slot, or has none, and a swap with it would break the tables or the picture.
bool Touchable(GameObject* obj) {
  HitArea* h = obj ? obj->GetComponent<HitArea>() : nullptr;
  return h && h->enabled();
}
}  // namespace

void GameController::Awake() { action = this; }

void GameController::OnDestroy() {
  // Cleared only while it still points here, so an instance that has already registered itself in
  // its own Awake is not wiped out.
  if (action == this) action = nullptr;
}

void GameController::Start() { StartCoroutine(IEStart()); }

void GameController::Update() {
  // The board and the clock move on their own during play: keep the frames smooth.
  if (GameState == GameController::PLAYING) Renderer::RequestFullRate();
  JewelSelecter();
  backpress();
}

Routine GameController::IEStart() {
  std::string mapName = PLayerInfo::MODE == PLayerInfo::MODE_LEVEL && PLayerInfo::MapPlayer ? PLayerInfo::MapPlayer->Name : "classic";
  // The build runs as a coroutine of gm and is not awaited. The fixed 1.5 s below is what
  // separates it from the start of play.
  if (GribManager* gm = GribManager::cell) gm->StartCoroutine(gm->GribMapCreate(mapName));
  co_await WaitForSeconds(1.5f);
  if (EffectSpawner* fx = EffectSpawner::effect) fx->StartCoroutine(fx->ComboTick());
  if (Timer::timer) Timer::timer->TimeTick(true);
  GameState = GameController::PLAYING;
  SetShown(NoSelect, false);
}

// ---- Touches ---------------------------------------------------------------------------

void GameController::StopHint() {
  if (Supporter::sp) Supporter::sp->StopSuggestionAnim();
}

// Serves two gestures. Tapping one jewel and then its neighbour swaps on the second press;
// pressing and dragging swaps on release, with the neighbour chosen by the drag's direction.
// ishold marks a press whose release may still count as a drag. It stays false after a second
// press that swapped, so that release does nothing more.
void GameController::JewelSelecter() {
  if (!isAllowMoveJewel) return;
  // A jewel picked in an earlier frame may have begun to fall or break since, so the selection is
  // dropped before this frame's input is read.
  if (Pointer && !Touchable(Pointer.get())) {
    Pointer.reset();
    SetShown(Selector, false);
  }
  const Vector2 touch = Input::mousePosition.xy();
  if (Input::GetMouseButtonDown(0) && !Pointer) {
    StopHint();
    ishold = true;
    v3Point_Start = touch;
    Pointer = JewelTouchChecker(touch);
    if (Pointer && !IsJewelObject(Pointer.get())) Pointer.reset();
    if (Pointer) EnableSelector(Pointer->transform.position());
  } else if (Input::GetMouseButtonDown(0) && Pointer) {
    StopHint();
    v3Point_Start = touch;
    Selected = JewelTouchChecker(touch);
    if (Selected && IsJewelObject(Selected.get())) {
      // DistanceChecker also accepts a jewel paired with itself (distance 0), so the second tap
      // has to rule that out here. A tap on the same or a distant jewel becomes the new first pick
      // instead.
      if (Selected.get() != Pointer.get() && DistanceChecker(Pointer.get(), Selected.get())) {
        RuleChecker(Pointer.get(), Selected.get());
        Pointer.reset();
        Selected.reset();
        SetShown(Selector, false);
      } else {
        Pointer = Selected;
        Selected.reset();
        EnableSelector(Pointer->transform.position());
        ishold = true;
      }
    }
  }
  if (Input::GetMouseButtonUp(0) && ishold) {
    if (Pointer) {
      v3Point_End = touch;
      // Separates a tap from a drag, in the units of the pointer position. From (100,100) to
      // (104,105) is about 6.4, so the jewel stays selected for a second tap. To (108,100) is 8,
      // which is a drag and ends the selection whether or not a swap follows.
      if ((v3Point_Start - v3Point_End).Length() > 7.0f) {
        Selected = getJewelNextTo(ScriptOf(Pointer.get()), v3Point_Start, v3Point_End);
        if (Selected && IsJewelObject(Selected.get()) && DistanceChecker(Pointer.get(), Selected.get()))
          RuleChecker(Pointer.get(), Selected.get());
        Pointer.reset();
        Selected.reset();
        SetShown(Selector, false);
      }
    }
    ishold = false;
  }
}

GameObject* GameController::JewelTouchChecker(Vector2 screenPos) {
  // A press a UI element takes (a button, an open panel) never reaches the board behind it.
  if (UI::PointerOverUI(screenPos)) return nullptr;
  if (!Camera::main) return nullptr;
  Vector3 world = Camera::main->ScreenToWorldPoint(Vector3(screenPos.x, screenPos.y, 0.f));
  HitArea* hit = Physics2D::OverlapPoint(world.xy());
  return hit ? hit->gameObject : nullptr;
}

void GameController::EnableSelector(Vector3 pos) {
  if (!Selector) return;
  // The selector keeps its own z, so moving it onto a jewel does not change its depth.
  Selector->transform.SetPosition(Vector3(pos.x, pos.y, Selector->transform.position().z));
  Selector->SetActive(true);
}

void GameController::DisableSelector() {
  SetShown(Selector, false);
  // This also stops JewelSelecter at its first line, so touches stay ignored until the flag is set
  // to true again.
  isAllowMoveJewel = false;
}

bool GameController::DistanceChecker(GameObject* obj1, GameObject* obj2) {
  JewelObj* a = ScriptOf(obj1);
  JewelObj* b = ScriptOf(obj2);
  if (!a || !b) return false;
  // Slots side by side are 1 apart and pass; diagonal ones are about 1.41 apart and fail.
  return (a->jewel.JewelPosition - b->jewel.JewelPosition).Length() <= 1.0f;
}

GameObject* GameController::getJewelNextTo(JewelObj* jewel, Vector2 start, Vector2 end) {
  if (!jewel) return nullptr;
  // The longer axis of the drag decides the direction. From (100,100) to (130,90), dx = 30 beats
  // dy = 10 and the end lies to the right, so the slot at x + 1 is taken. An upward drag gives y +
  // 1, as rows count from the bottom.
  float dx = std::fabs(start.x - end.x), dy = std::fabs(start.y - end.y);
  int sx = 0, sy = 0;
  if (dx > dy)
    sx = start.x > end.x ? -1 : 1;
  else if (dy > dx)
    sy = start.y > end.y ? -1 : 1;
  int x = jewel->X() + sx, y = jewel->Y() + sy;
  if (!OnGrib(x, y)) return nullptr;
  JewelObj* target = JewelSpawner::SlotJewel(x, y);
  if (!target || !Touchable(target->gameObject)) return nullptr;
  if (CellObj* c = GribManager::CellAt(x, y); c && c->cell.CellEffect > 3) return nullptr;
  return target->gameObject;
}

// ---- Swap ------------------------------------------------------------------------------

void GameController::RuleChecker(GameObject* obj1, GameObject* obj2) {
  // The rule is tested before anything moves: l1 gathers a's matches as if it stood in b's slot,
  // and l2 does the same for b in a's slot. A refused swap therefore leaves the tables untouched.
  JewelObj* a = ScriptOf(obj1);
  JewelObj* b = ScriptOf(obj2);
  if (!a || !b) return;
  const Vector2 pa = a->jewel.JewelPosition, pb = b->jewel.JewelPosition;
  JewelList l1 = Ulti::ListPlus(a->GetCollumn(pb, a->jewel.JewelType, nullptr),
                                a->GetRow(pb, a->jewel.JewelType, nullptr), Ref<JewelObj>(a));
  JewelList l2 = Ulti::ListPlus(b->GetCollumn(pa, b->jewel.JewelType, nullptr),
                                b->GetRow(pa, b->jewel.JewelType, nullptr), Ref<JewelObj>(b));
  const int ta = a->jewel.JewelType, tb = b->jewel.JewelType;
  bool accepted;
  // Without this case the type 8 test below could let the pair through, and JewelProcess would
  // then call Destroy on the star.
  if ((ta == Jewel::TYPE_STAR && tb == Jewel::TYPE_MAGIC) || (ta == Jewel::TYPE_MAGIC && tb == Jewel::TYPE_STAR))
    accepted = false;
  else
    accepted = l1.size() > 2 || ta == 8 || l2.size() > 2 || tb == 8;
  if (!accepted) {
    a->SetBackAnimation(obj2);
    b->SetBackAnimation(obj1);
    return;
  }
  // Both places are read before either move starts, so each jewel heads for the other's old place.
  Vector3 p1 = obj1->transform.localPosition, p2 = obj2->transform.localPosition;
  Ulti::MoveTo(obj1, p2, 0.2f);
  Ulti::MoveTo(obj2, p1, 0.2f);
  // Must come before JewelProcess, because ListProcess reads the receiving jewel's JewelPosition
  // as the place where a power jewel will appear.
  SwapJewelPosition(obj1, obj2);
  JewelProcess(l1, l2, obj1, obj2);
}

void GameController::SwapJewelPosition(GameObject* obj1, GameObject* obj2) {
  JewelObj* a = ScriptOf(obj1);
  JewelObj* b = ScriptOf(obj2);
  JewelSpawner* sp = JewelSpawner::spawn;
  if (!a || !b || !sp) return;
  // Positions are exchanged first so that the writes below land in the new slots: with a at (2,3)
  // and b at (3,3), a ends up in [3][3]. The script table and the object table must change
  // together, since other methods read both.
  std::swap(a->jewel.JewelPosition, b->jewel.JewelPosition);
  sp->JewelGribScript[a->X()][a->Y()] = a;
  sp->JewelGrib[a->X()][a->Y()] = obj1;
  sp->JewelGribScript[b->X()][b->Y()] = b;
  sp->JewelGrib[b->X()][b->Y()] = obj2;
  // A sideways swap can put the star on the lowest slot of its new column, so the win is tested at
  // once.
  if (a->jewel.JewelType == Jewel::TYPE_STAR || b->jewel.JewelType == Jewel::TYPE_STAR) WinChecker();
}

void GameController::JewelProcess(JewelList list1, JewelList list2, GameObject* obj1, GameObject* obj2) {
  const size_t count1 = list1.size(), count2 = list2.size();
  Ref<JewelObj> a(ScriptOf(obj1)), b(ScriptOf(obj2));
  if (!a || !b) return;
  // Each side of the swap is handled by itself. A list of three or more goes first; otherwise a
  // magic jewel breaks its partner, then the jewels of the partner's type, then itself.
  if (count1 >= 3) {
    ListProcess(list1, obj2, obj1, a->jewel.JewelType);
  } else if (a->jewel.JewelType == Jewel::TYPE_MAGIC) {
    b->Destroy();
    StartCoroutine(DestroyType(b->jewel.JewelType, obj2->transform.position()));
    a->Destroy();
  }
  // Tested again because the first half may have called Destroy on both jewels.
  if (!a || !b) return;
  if (count2 >= 3) {
    ListProcess(list2, obj1, obj2, b->jewel.JewelType);
  } else if (b->jewel.JewelType == Jewel::TYPE_MAGIC) {
    a->Destroy();
    StartCoroutine(DestroyType(a->jewel.JewelType, obj1->transform.position()));
    b->Destroy();
  }
}

void GameController::JewelProcess(JewelList list, GameObject* obj) {
  JewelObj* j = ScriptOf(obj);
  if (list.size() > 2 && j) ListProcess(list, obj, nullptr, j->jewel.JewelType);
}

void GameController::ListProcess(JewelList list, GameObject* obj, GameObject* obj1, int type) {
  // After a swap the receiver is obj1, the jewel that moved into the match; the one-jewel overload
  // passes null there and obj takes its place. A merge gathers at the receiver's slot.
  GameObject* receiving = obj1 ? obj1 : obj;
  JewelScript = ScriptOf(receiving);
  if (!JewelScript) return;
  // Copied now, before the jewels of the list are broken or merged below.
  const Vector2 pos = JewelScript->jewel.JewelPosition;
  EffectSpawner* fx = EffectSpawner::effect;
  const size_t n = list.size();
  // Three jewels simply break. Four merge into one jewel of the same type with BOOM power and
  // bring one random clear; five or more merge into a magic jewel and bring two.
  if (n == 3) {
    DestroyJewel(list);
    if (fx) fx->ComBoInc();
    dropjewel();
  } else if (n == 4) {
    ReGroup(list, type, BOOM, pos);
    DestroyRandom();
    if (fx) fx->ComBoInc();
    dropjewel();
  } else if (n >= 5) {
    ReGroup(list, Jewel::TYPE_MAGIC, MAGIC, pos);
    if (fx) fx->ComBoInc();
    DestroyRandom();
    DestroyRandom();
    dropjewel();
  }
}

void GameController::DestroyJewel(JewelList list) {
  // The sound gets the combo count as it stands before ListProcess calls ComBoInc for this match,
  // or 1 when there is no EffectSpawner.
  if (SoundController::Sound) SoundController::Sound->JewelCrash(EffectSpawner::effect ? EffectSpawner::effect->ComboCount : 1);
  if (EffectSpawner::effect) EffectSpawner::effect->glass();
  for (auto& j : list)
    if (j) j->Destroy();
}

void GameController::ReGroup(JewelList list, int type, int power, Vector2 pos) {
  if (SoundController::Sound) SoundController::Sound->JewelCrash(EffectSpawner::effect ? EffectSpawner::effect->ComboCount : 1);
  if (EffectSpawner::effect) EffectSpawner::effect->glass();
  for (auto& j : list)
    if (j) j->StartCoroutine(j->_ReGroup(pos));
  StartCoroutine(SpawnJewelPower(type, power, pos));
}

Routine GameController::SpawnJewelPower(int type, int power, Vector2 pos) {
  // Tied to DROP_DELAY, 0.42 s by default: the new jewel takes its slot just before the fall
  // begins. A drop delay shorter than this wait would let the column fall while the slot is still
  // empty.
  co_await WaitForSeconds(0.4f);
  if (!JewelSpawner::spawn) co_return;
  Ref<GameObject> made(JewelSpawner::spawn->SpawnJewelPower(type, power, Vector3(pos.x, pos.y, 0.f)));
  co_await WaitForSeconds(0.2f);
  // The jewel may have been destroyed during the 0.2 s wait, so the reference is tested before its
  // hit area is switched on.
  if (made)
    if (HitArea* h = made->GetComponent<HitArea>()) h->SetEnabled(true);
}

void GameController::dropjewel() {
  if (!drop) return;
  // Each call sets the countdown back to its full length, so a chain of events keeps postponing
  // the fall: calls at 0 s and 0.3 s with a delay of 0.42 s give a drop at about 0.72 s. The
  // no-more-move check is pushed back in the same way.
  drop->DELAY = DROP_DELAY;
  drop->SetEnabled(true);
  if (drop->scriptNoMoreMoveC) {
    drop->scriptNoMoreMoveC->DELAY = 0.7f;
    drop->scriptNoMoreMoveC->SetEnabled(true);
  }
}

void GameController::backpress() {
  if (!Timer::timer) return;
  // Leaving the window pauses; only the player resumes.
  if (Input::FocusLost() && GameState == GameController::PLAYING) return Timer::timer->Pause();
  if (!Input::GetKeyDown(KeyCode::Escape) && !Input::GetKeyDown(KeyCode::Pause)) return;
  // When CloseHelp returns true the key press is used up, so one press does not also toggle the
  // pause.
  if (Timer::timer->CloseHelp()) return;
  if (GameState == GameController::PLAYING)
    Timer::timer->Pause();
  else if (GameState == GameController::PAUSE)
    Timer::timer->Resume();
}

// ---- Powers ----------------------------------------------------------------------------

void GameController::CellRemoveEffect(int x, int y) {
  // The two arrays are read in step and give the left, right, lower and upper neighbours;
  // diagonals are not touched. Edge slots produce coordinates such as -1, for which CellAt has to
  // answer null.
  const int nx[4] = {x - 1, x + 1, x, x};
  const int ny[4] = {y, y, y - 1, y + 1};
  for (int i = 0; i < 4; ++i)
    if (CellObj* c = GribManager::CellAt(nx[i], ny[i])) c->RemoveEffect();
}

void GameController::PBoom(int x, int y) {
  dropjewel();
  for (int i = x - 1; i <= x + 1; ++i)
    for (int j = y - 1; j <= y + 1; ++j) {
      // Covers the 3 x 3 block without its centre, cut off at the board's edge: from the corner
      // (0,0) only (0,1), (1,0) and (1,1) remain.
      if (!OnGrib(i, j) || (i == x && j == y)) continue;
      JewelObj* jw = JewelSpawner::SlotJewel(i, j);
      if (jw && jw->jewel.JewelType != Jewel::TYPE_STAR) jw->Destroy();
    }
}

namespace {
// A lightning frees the jewels under an effect and breaks the others of its line.
void LightningLine(std::vector<std::pair<int, int>> line) {
  // Targets are gathered for the whole line before anything is changed. RemoveEffect may alter a
  // cell's effect, and deciding slot by slot could then break a jewel that this strike was only
  // meant to free.
  std::vector<CellObj*> cells;
  JewelList jewels;
  for (auto [i, j] : line) {
    CellObj* c = GribManager::CellAt(i, j);
    if (c && c->cell.CellEffect >= 1) cells.push_back(c);
    JewelObj* jw = JewelSpawner::SlotJewel(i, j);
    if (jw && jw->jewel.JewelType != Jewel::TYPE_STAR && c && c->cell.CellEffect == Cell::EFFECT_NONE) jewels.emplace_back(jw);
  }
  for (CellObj* c : cells) c->RemoveEffect();
  // Breaking one jewel may set off others of the line, so each reference is tested again.
  for (auto& jw : jewels)
    if (jw) jw->Destroy();
}
}  // namespace

void GameController::PDestroyRow(int x, int y) {
  dropjewel();
  if (SoundController::Sound) SoundController::Sound->Fire();
  // Holds the row without the slot the lightning starts from: for (2,4) that is x = 0, 1, 3, 4, 5
  // and 6.
  std::vector<std::pair<int, int>> line;
  for (int i = 0; i < kGribColumns; ++i)
    if (i != x) line.emplace_back(i, y);
  LightningLine(line);
}

void GameController::PDestroyCollumn(int x, int y) {
  dropjewel();
  if (SoundController::Sound) SoundController::Sound->Fire();
  std::vector<std::pair<int, int>> line;
  for (int j = 0; j < kGribRows; ++j)
    if (j != y) line.emplace_back(x, j);
  LightningLine(line);
}

Routine GameController::DestroyType(int type, Vector3 pos) {
  // The cover keeps touches off the board for the 0.2 s after the jewels are struck.
  SetShown(NoSelect, true);
  dropjewel();
  if (JewelSpawner* sp = JewelSpawner::spawn)
    for (int x = 0; x < kGribColumns; ++x)
      for (int y = 0; y < kGribRows; ++y) {
        JewelObj* jw = sp->JewelGribScript[x][y].get();
        if (!jw || !sp->JewelGrib[x][y] || jw->jewel.JewelType != type) continue;
        // The flight's target is read from the jewel, so this has to come before its Destroy.
        if (EffectSpawner::effect) EffectSpawner::effect->MGE(pos, jw->transform->position());
        jw->Destroy();
      }
  co_await WaitForSeconds(0.2f);
  SetShown(NoSelect, false);
}

void GameController::PBonusTime(Vector3 pos) {
  if (EffectSpawner::effect) EffectSpawner::effect->ClockFlyToTime(pos);
  StartCoroutine(TimeInc());
}

Routine GameController::TimeInc() {
  co_await WaitForSeconds(0.8f);
  // Adds one unit per frame, 22 at most, so the gain shows as a quick climb. The cap of 270 ends
  // it early: from 260 it stops at the tenth step.
  for (int i = 0; i < 22; ++i) {
    if (!Timer::timer) co_return;
    Timer::timer->GameTime += 1.0f;
    if (Timer::timer->GameTime >= 270.0f) {
      Timer::timer->GameTime = 270.0f;
      co_return;
    }
    co_await NextFrame();
  }
}

void GameController::DestroyRandom() {
  dropjewel();
  // In other modes the call does no more than restart the drop countdown.
  if (PLayerInfo::MODE != PLayerInfo::MODE_LEVEL) return;
  EffectSpawner* fx = EffectSpawner::effect;
  if (isStar) {
    // After a win the star is gone; there is nothing left to strike under it.
    if (!JewelStar) return;
    Vector2 p = posUnderStar();
    int px = static_cast<int>(p.x), py = static_cast<int>(p.y);
    JewelObj* jw = JewelSpawner::SlotJewel(px, py);
    // posUnderStar returns the star's own slot when no jewel lies below it, and the type test
    // keeps the star from being struck in that case.
    if (jw && jw->jewel.JewelType != Jewel::TYPE_STAR) {
      jw->Destroy();
      if (fx)
        if (CellObj* c = GribManager::CellAt(px, py)) fx->Thunder(c->transform->position());
    }
    return;
  }
  // Without a star in play, cells that carry an effect come first; only when there are none does
  // destroynotempty strike a layered cell.
  std::vector<CellObj*> cells = getListCellEffect();
  if (cells.empty()) {
    destroynotempty();
    return;
  }
  CellObj* c = cells[Random::Range(0, static_cast<int>(cells.size()))];
  c->RemoveEffect();
  if (fx) fx->Thunder(c->transform->position());
}

Vector2 GameController::posUnderStar() {
  if (!JewelStar) return {};
  int sx = JewelStar->X(), sy = JewelStar->Y();
  std::vector<Vector2> under;
  // Rows count up from the bottom, so r < sy means below the star. A star at (3,5) above a full
  // column gives five candidates, rows 0 to 4.
  for (int r = 0; r < sy; ++r)
    if (JewelSpawner::SlotJewel(sx, r)) under.emplace_back(static_cast<float>(sx), static_cast<float>(r));
  if (under.empty()) return Vector2(static_cast<float>(sx), static_cast<float>(sy));
  return under[Random::Range(0, static_cast<int>(under.size()))];
}

std::vector<CellObj*> GameController::getListCellEffect() {
  std::vector<CellObj*> out;
  for (int y = 0; y < kGribRows; ++y)
    for (int x = 0; x < kGribColumns; ++x)
      if (CellObj* c = GribManager::CellAt(x, y); c && c->cell.CellEffect >= 1) out.push_back(c);
  return out;
}

std::vector<CellObj*> GameController::getListNotEmpty() {
  std::vector<CellObj*> out;
  // Cells without a jewel are left out because destroynotempty acts on a cell by breaking the
  // jewel in it.
  for (int y = 0; y < kGribRows; ++y)
    for (int x = 0; x < kGribColumns; ++x)
      if (CellObj* c = GribManager::CellAt(x, y); c && c->cell.CellType >= 2 && JewelSpawner::SlotJewel(x, y)) out.push_back(c);
  return out;
}

void GameController::destroynotempty() {
  std::vector<CellObj*> cells = getListNotEmpty();
  if (cells.empty()) return;
  CellObj* c = cells[Random::Range(0, static_cast<int>(cells.size()))];
  int x = static_cast<int>(c->cell.CellPosition.x), y = static_cast<int>(c->cell.CellPosition.y);
  if (JewelObj* jw = JewelSpawner::SlotJewel(x, y)) {
    jw->Destroy();
    if (EffectSpawner::effect) EffectSpawner::effect->Thunder(c->transform->position());
  }
}

void GameController::AddBonusPower() {
  // Tries random slots instead of building a list, so the method can end without giving a power
  // when no suitable jewel turns up. A suitable one is not magic, has no power yet and sits in a
  // cell without an effect.
  for (int attempt = 0; attempt < 62; ++attempt) {
    int x = Random::Range(0, 7);
    int y = Random::Range(0, 9);
    JewelObj* jw = JewelSpawner::SlotJewel(x, y);
    if (!jw || jw->jewel.JewelType == Jewel::TYPE_MAGIC || jw->jewel.JewelPower != 0) continue;
    CellObj* c = GribManager::CellAt(x, y);
    if (!c || c->cell.CellEffect != Cell::EFFECT_NONE) continue;
    // The upper bound is exclusive, so this gives 2 or 3: ROW_LIGHTING or COLLUMN_LIGHTING.
    int power = Random::Range(2, 4);
    jw->jewel.JewelPower = power;
    if (EffectSpawner::effect) EffectSpawner::effect->ThunderRow(jw->gameObject, power);
    return;
  }
}

void GameController::ShowStar() {
  GribManager* gm = GribManager::cell;
  if (!gm || !JewelSpawner::spawn) return;
  // Searches from the top row down and stops at the first row with a usable slot. If row 8 has
  // none and row 7 has columns 2 to 4, the star appears in one of those three.
  for (int y = 8; y >= 0; --y) {
    std::vector<int> xs;
    for (int x = 0; x < kGribColumns; ++x)
      if (gm->Map[x][y] >= 1) xs.push_back(x);
    if (xs.empty()) continue;
    int x = xs[Random::Range(0, static_cast<int>(xs.size()))];
    JewelSpawner::spawn->SpawnStar(Vector2(static_cast<float>(x), static_cast<float>(y)));
    if (SoundController::Sound) SoundController::Sound->StarIn();
    return;
  }
}

void GameController::WinChecker() {
  // Only a level in play is won: a star still falling, or its own check 2 s after it came,
  // must not turn a lost level into a win.
  if (GameState != GameController::PLAYING || !JewelStar || !GribManager::cell) return;
  const int sx = JewelStar->X();
  // Finds the lowest usable row of the star's column, which need not be row 0. With map values 0,
  // 0, 1 from the bottom it is 2, so a star at row 2 wins and one at row 3 does not.
  int lowest = 0;
  for (int r = 0; r < kGribRows; ++r)
    if (GribManager::cell->Map[sx][r] >= 1) {
      lowest = r;
      break;
    }
  if (JewelStar->Y() != lowest) return;
  if (Timer::timer) Timer::timer->Win();
  JewelObj* star = JewelStar.get();
  // The slot is emptied only if it still holds the star, so another jewel recorded there is not
  // erased.
  if (JewelSpawner* sp = JewelSpawner::spawn; sp && sp->JewelGribScript[star->X()][star->Y()] == star) {
    sp->JewelGribScript[star->X()][star->Y()].reset();
    sp->JewelGrib[star->X()][star->Y()].reset();
  }
  ::Destroy(star->gameObject);
  // With the reference empty, later calls of WinChecker and DestroyRandom return early instead of
  // working with a removed star.
  JewelStar.reset();
  dropjewel();
}

// ---- Revive ----------------------------------------------------------------------------

void GameController::ShowRewardBasedAd() {
  GameConfigAds* ads = GameConfigAds::m_instance;
  if (!ads || !ads->CheckAds_RewardAvailable()) return;
  ads->ShowRewardVideoAds(
      [] {
        // Goes through action and not a captured pointer, because the controller may be gone when
        // the video ends; OnDestroy has then cleared action.
        if (GameController::action) GameController::action->successRevive();
      },
      {});
}

void GameController::successRevive() {
  if (Timer::timer && Timer::timer->ReviveMenuUI) Timer::timer->ReviveMenuUI->SetActive(false);
  StartCoroutine(IETimeIncRevive());
}

Routine GameController::IETimeIncRevive() {
  // t limits the gain to 135 units, one per frame, which is half of the 270 cap. From 0 the clock
  // climbs to 135; from 200 it stops at 270 after 70 steps.
  int dem = 0, t = 135;
  for (;;) {
    if (!Timer::timer) co_return;
    ++dem;
    Timer::timer->GameTime += 1.0f;
    if (Timer::timer->GameTime >= 270.0f) {
      Timer::timer->GameTime = 270.0f;
      co_return;
    }
    --t;
    co_await NextFrame();
    if (dem > 269 || t <= 0) co_return;
  }
}

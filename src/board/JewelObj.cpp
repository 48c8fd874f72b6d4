/*
 * Carries a jewel through matching, breaking, firing its power, falling and playing its clips.
 * RuleChecker gathers the cross of equal jewels around its slot, and listProcess hands the largest
 * cross found among them to GameController. Destroy empties the slot in JewelSpawner's tables at
 * once, while _Destroy spreads the cell processing, power, effects and removal of the object over
 * the following frames. The tables and jewel.JewelPosition have to agree, because scans read the
 * tables while removal and falling start from the position.
 */
#include "board/JewelObj.h"

#include "board/CellObj.h"
#include "board/EffectSpawner.h"
#include "board/GameController.h"
#include "board/GribManager.h"
#include "board/JewelSpawner.h"
#include "board/NoMoreMoveController.h"
#include "board/SpawnController.h"
#include "board/Supporter.h"
#include "board/Ulti.h"
#include "platform/anim/Animation.h"
#include "platform/engine/Random.h"
#include "platform/render/HitArea.h"
#include "platform/render/SpriteRenderer.h"

namespace {
// Walks from Pos in steps of (dx, dy) over jewels of `type` on free cells, handing each to
// `take`. It stops at the scanning jewel's own column (sideways) or row (up and down): during
// a swap test the jewel stands beside Pos, and its slot is the one the swap empties.
template <class Take>
void Walk(const JewelObj& self, Vector2 Pos, int type, int dx, int dy, Take take) {
  // Starts one step away from Pos, so the jewel at Pos itself is not handed on and callers add it
  // themselves.
  for (int x = static_cast<int>(Pos.x) + dx, y = static_cast<int>(Pos.y) + dy; OnGrib(x, y); x += dx, y += dy) {
    // For a jewel at (3, 4) tested at (2, 4), the scan to the right stops at once at column 3,
    // while the scan to the left goes on over columns 1 and 0.
    if ((dx != 0 && x == self.X()) || (dy != 0 && y == self.Y())) return;
    JewelObj* j = JewelSpawner::SlotJewel(x, y);
    // An effect on the cell ends the run even when the colour fits, just as an empty slot does.
    if (!j || j->jewel.JewelType != type || GribManager::EffectAt(x, y) != 0) return;
    take(j);
  }
}

JewelList Scan(const JewelObj& self, Vector2 Pos, int type, int dx, int dy) {
  JewelList out;
  Walk(self, Pos, type, dx, dy, [&](JewelObj* j) { out.emplace_back(j); });
  return out;
}
}  // namespace

int JewelObj::CountRun(Vector2 Pos, int type, int dx, int dy) const {
  int n = 0;
  Walk(*this, Pos, type, dx, dy, [&](JewelObj*) { ++n; });
  return n;
}

bool JewelObj::MakesLineAt(Vector2 Pos) const {
  const int type = jewel.JewelType;
  // Two neighbours plus this jewel make three. Opposite directions are added up, so one match
  // above and one below (1 + 1) is enough, while one above and one to the left is not.
  return CountRun(Pos, type, 0, 1) + CountRun(Pos, type, 0, -1) >= 2 ||
         CountRun(Pos, type, -1, 0) + CountRun(Pos, type, 1, 0) >= 2;
}

HitArea* JewelObj::Collider() const { return gameObject ? gameObject->GetComponent<HitArea>() : nullptr; }

Animation* JewelObj::BodyAnimation() const {
  GameObject* body = FirstChild(gameObject);
  return body ? body->GetComponent<Animation>() : nullptr;
}

// ---- Run scans -------------------------------------------------------------------------

JewelList JewelObj::GetLeft(Vector2 Pos, int type) { return Scan(*this, Pos, type, -1, 0); }
JewelList JewelObj::GetRight(Vector2 Pos, int type) { return Scan(*this, Pos, type, 1, 0); }
JewelList JewelObj::GetTop(Vector2 Pos, int type) { return Scan(*this, Pos, type, 0, 1); }
JewelList JewelObj::GetBot(Vector2 Pos, int type) { return Scan(*this, Pos, type, 0, -1); }

JewelList JewelObj::GetRow(Vector2 Pos, int type, Ref<JewelObj> bonus) {
  JewelList l = GetLeft(Pos, type), r = GetRight(Pos, type);
  // The two sides must hold two jewels together; bonus is not counted, as it stands for the jewel
  // at Pos.
  if (l.size() + r.size() >= 2) return Ulti::ListPlus(l, r, bonus);
  return {};
}

JewelList JewelObj::GetCollumn(Vector2 Pos, int type, Ref<JewelObj> bonus) {
  JewelList t = GetTop(Pos, type), b = GetBot(Pos, type);
  if (t.size() + b.size() >= 2) return Ulti::ListPlus(t, b, bonus);
  return {};
}

// ---- Match check -----------------------------------------------------------------------

JewelList JewelObj::getList() {
  JewelList row = GetRow(jewel.JewelPosition, jewel.JewelType, nullptr);
  JewelList col = GetCollumn(jewel.JewelPosition, jewel.JewelType, nullptr);
  // The row and column are fetched without a bonus and this jewel is added here, so it appears
  // once even when both exist. A row of 3 crossing a column of 3 gives 2 + 2 + 1 = 5 entries; with
  // no line there is just this jewel, which is why RuleChecker asks for at least 3.
  return Ulti::ListPlus(row, col, Ref<JewelObj>(this));
}

int JewelObj::getListcount() { return static_cast<int>(getList().size()); }

void JewelObj::RuleChecker() {
  if (jewel.JewelType == Jewel::TYPE_STAR) {
    if (GameController::action) GameController::action->WinChecker();
    return;
  }
  JewelList cross = getList();
  if (cross.size() >= 3) {
    listProcess(cross);
    Checked = true;
  }
}

void JewelObj::listProcess(JewelList list) {
  JewelObj* best = nullptr;
  int bestScore = -1;
  for (const auto& ref : list) {
    JewelObj* j = ref.get();
    if (!j) continue;
    // Scores each jewel by the size of its own cross. In an L of two lines of 3, a jewel at the
    // far end of an arm sees 3 and the corner sees 5, so the corner wins. A jewel that already
    // matched is not scanned again and takes the size of this list.
    int score = j->Checked ? static_cast<int>(list.size()) : j->getListcount();
    if (score > bestScore) {  // a tie keeps the earlier jewel
      bestScore = score;
      best = j;
    }
  }
  if (!best || !GameController::action) return;
  // The winner's cross is collected afresh, since it can be larger than the list passed in. The
  // object handed along is the jewel that began the check, not the winner.
  GameController::action->JewelProcess(best->getList(), gameObject);
}

// ---- Destruction -----------------------------------------------------------------------

void JewelObj::Destroy() {
  // The slot is freed before the sequence starts, so scans and falling jewels treat it as empty
  // during the waits in _Destroy.
  RemoveFromList(X(), Y());
  if (gameObject && !gameObject->destroyPending()) StartCoroutine(_Destroy());
}

void JewelObj::RemoveFromList(int x, int y) {
  if (JewelSpawner* sp = JewelSpawner::spawn; sp && OnGrib(x, y)) {
    // Only this jewel's own slot: a slot another jewel has taken since stays as it is.
    if (sp->JewelGribScript[x][y] == this || !sp->JewelGribScript[x][y]) {
      sp->JewelGribScript[x][y].reset();
      sp->JewelGrib[x][y].reset();
    }
  }
  // Runs whether or not a slot was cleared, so a breaking jewel takes no more touches.
  if (HitArea* h = Collider()) h->SetEnabled(false);
}

Routine JewelObj::_Destroy() {
  const int x = X(), y = Y();
  if (CellObj* c = GribManager::CellAt(x, y)) c->CelltypeProcess();
  if (GameController::action) GameController::action->CellRemoveEffect(x, y);
  co_await WaitForSeconds(DELAY);

  // The power fires after the wait, so a chain of power jewels goes off link by link, each adding
  // its own DELAY.
  if (jewel.JewelPower >= 1) PowerProcess(jewel.JewelPower);
  // Pushes a pending refill back until the last breaking jewel of the chain got here.
  if (GameController* gc = GameController::action; gc && gc->drop) {
    gc->drop->DELAY = GameController::DROP_DELAY;
    if (gc->drop->scriptNoMoreMoveC) gc->drop->scriptNoMoreMoveC->DELAY = 0.7f;
  }
  JewelCrash();
  co_await WaitForEndOfFrame();

  Vector3 world = transform->position();
  if (EffectSpawner::effect) {
    EffectSpawner::effect->ScoreInc(world);
    EffectSpawner::effect->ShowParticleStar(world);
  }
  co_await WaitForEndOfFrame();

  if (EffectSpawner::effect) EffectSpawner::effect->ContinueCombo();
  co_await WaitForEndOfFrame();

  if (Supporter::sp) Supporter::sp->RefreshTime();
  // Ends whatever else still runs on this jewel, such as a fall, before its object goes.
  StopAllCoroutines();
  ::Destroy(gameObject);
}

void JewelObj::JewelCrash() {
  if (!EffectSpawner::effect || !OnGrib(X(), Y())) return;
  GameObject* fx = EffectSpawner::effect->JewelCrashArray[X()][Y()].get();
  if (!fx) return;
  Vector3 p = transform->position();
  // The effect belongs to the slot and is reused, so it is moved to where the jewel is really
  // drawn, which differs from the slot after a regroup slide.
  fx->transform.SetPosition(Vector3(p.x, p.y, -0.2f));
  // Switched off and on so that an effect still active from an earlier break is activated anew.
  fx->SetActive(false);
  fx->SetActive(true);
}

void JewelObj::PowerProcess(int power) {
  GameController* gc = GameController::action;
  EffectSpawner* fx = EffectSpawner::effect;
  if (!gc) return;
  const int x = X(), y = Y();
  const Vector3 P = transform->position();
  switch (power) {
    case GameController::BOOM:
      gc->PBoom(x, y);
      if (fx) fx->boom(P);
      break;
    case GameController::ROW_LIGHTING:
      if (fx) fx->FireArrow(P, false);
      gc->PDestroyRow(x, y);
      break;
    case GameController::COLLUMN_LIGHTING:
      if (fx) fx->FireArrow(P, true);
      gc->PDestroyCollumn(x, y);
      break;
    case GameController::TIME:
      gc->PBonusTime(P);
      break;
    case GameController::MAGIC: {
      // Six colours even in classic mode.
      int c = Random::Range(0, 6);
      // Started on the controller because this jewel stops its own coroutines and is destroyed a
      // few frames later, which would cut the clearing short.
      gc->StartCoroutine(gc->DestroyType(c, P));
      break;
    }
    default:
      break;
  }
}

Routine JewelObj::_ReGroup(Vector2 pos) {
  // The slot is given up before the slide, but JewelPosition stays as it was. _Destroy therefore
  // processes the cell the jewel left, not the one at pos.
  RemoveFromList(X(), Y());
  co_await WaitForSeconds(0.185f);
  Ulti::MoveTo(gameObject, Vector3(pos.x, pos.y, 0.f), 0.2f);
  StartCoroutine(_Destroy());
}

// ---- Falling ---------------------------------------------------------------------------

void JewelObj::getNewPosition() {
  JewelSpawner* sp = JewelSpawner::spawn;
  GribManager* gm = GribManager::cell;
  if (!sp || !gm) return;
  const int x = X(), y = Y();
  int target = y;
  // Looks down the whole column and keeps the lowest empty slot, passing over other jewels as well
  // as holes. Jewels in a column should therefore be handled from the bottom up: with jewels at
  // rows 5 and 3 and row 2 empty, calling row 5 first would send it to row 2, below the other.
  for (int r = y - 1; r >= 0; --r) {
    if (gm->Map[x][r] < 1) continue;  // holes never stop a fall
    if (GribManager::EffectAt(x, r) == 4) break;
    if (!sp->JewelGribScript[x][r]) target = r;
  }
  Ref<GameObject> self(gameObject);
  if (sp->JewelGribScript[x][y] == this) {
    sp->JewelGribScript[x][y].reset();
    sp->JewelGrib[x][y].reset();
  }
  // Position and tables change at once while the object is still falling, so the next jewel in the
  // column already finds the old slot free and the new one taken.
  jewel.JewelPosition = Vector2(static_cast<float>(x), static_cast<float>(target));
  sp->JewelGribScript[x][target] = this;
  sp->JewelGrib[x][target] = gameObject;
  if (target != y)
    StartCoroutine(Ulti::IEDrop(self, jewel.JewelPosition, GameController::DROP_SPEED));
}

// ---- Looks -----------------------------------------------------------------------------

void JewelObj::SetBackAnimation(GameObject* other) {
  if (Supporter::sp && Supporter::sp->isNomove) return;
  Animation* anim = BodyAnimation();
  JewelObj* o = other ? other->GetComponent<JewelObj>() : nullptr;
  if (!anim || !o) return;
  anim->SetEnabled(true);
  // The same column means a vertical swap; otherwise the partner stands to the left or right.
  if (o->X() == X())
    anim->Play(o->jewel.JewelPosition.y > jewel.JewelPosition.y ? "MoveBack_Up" : "MoveBack_Down");
  else
    anim->Play(o->jewel.JewelPosition.x > jewel.JewelPosition.x ? "MoveBack_Right" : "MoveBack_Left");
}

void JewelObj::Bounce() {
  if (!GameController::action || GameController::action->GameState != GameController::PLAYING) return;
  if (Supporter::sp && Supporter::sp->isNomove) return;
  if (Animation* anim = BodyAnimation()) {
    anim->SetEnabled(true);
    anim->Play("bounce");
  }
}

void JewelObj::JewelDisable() {
  if (Animation* anim = BodyAnimation()) {
    anim->SetEnabled(true);
    anim->Play("Disable");
  }
}

void JewelObj::JewelEnable() {
  if (Animation* anim = BodyAnimation()) {
    anim->SetEnabled(true);
    anim->Play("Enable");
  }
}

void JewelObj::JewelSuggesttion() {
  if (Animation* anim = BodyAnimation()) {
    anim->SetEnabled(true);
    anim->Play("New_Suggesttion");
  }
}

void JewelObj::JewelStopSuggesttion() {
  Animation* anim = BodyAnimation();
  // Leaves the player alone when another clip is running, so a bounce is not cut off.
  if (!anim || !anim->IsPlaying("New_Suggesttion")) return;
  anim->Stop();
  anim->SetEnabled(false);
  for (auto& arrow : m_arrObjArrow)
    if (arrow) arrow->SetActive(false);
  // The clip may stop halfway through a turn, which would leave the picture tilted.
  if (GameObject* body = FirstChild(gameObject)) body->transform.localRotationZ = 0.f;
}

void JewelObj::ShowHintArrow() {
  Supporter* s = Supporter::sp;
  if (!s) return;
  // Arrows in the order up, down, right, left; this one points at the hint partner.
  JewelObj* partner = nullptr;
  if (s->AvaiableObj[0] == this) partner = s->AvaiableObj[1].get();
  if (s->AvaiableObj[1] == this) partner = s->AvaiableObj[0].get();
  if (!partner) return;
  if (m_arrObjArrow.empty() && buildArrows && gameObject && !gameObject->destroyPending()) buildArrows(*this);
  if (m_arrObjArrow.size() < 4) return;
  int dx = partner->X() - X(), dy = partner->Y() - Y();
  // The vertical difference is tested first. A partner one row up gives dy = 1 and index 0; one
  // column to the left gives dx = -1 and index 3.
  int index = dy > 0 ? 0 : dy < 0 ? 1 : dx > 0 ? 2 : 3;
  if (m_arrObjArrow[index]) m_arrObjArrow[index]->SetActive(true);
}

#include "board/Ulti.h"

#include "board/JewelObj.h"
#include "board/JewelSpawner.h"
#include "platform/anim/MoveClip.h"
#include "platform/engine/Time.h"
#include "platform/render/HitArea.h"
#include "platform/ui/RectTransform.h"

JewelList Ulti::ListPlus(const JewelList& l1, const JewelList& l2, Ref<JewelObj> bonus) {
  JewelList out;
  out.reserve(l1.size() + l2.size() + 1);
  for (auto it = l1.rbegin(); it != l1.rend(); ++it) out.push_back(*it);
  if (bonus) out.push_back(bonus);
  for (const auto& j : l2) out.push_back(j);
  return out;
}

Routine Ulti::IEDrop(Ref<GameObject> obj, Vector2 NewPos, float speed) {
  if (!obj) co_return;
  Ref<JewelObj> jewel(obj->GetComponent<JewelObj>());
  Ref<HitArea> collider(obj->GetComponent<HitArea>());
  if (!jewel || !collider) co_return;
  collider->SetEnabled(false);
  jewel->isMove = true;
  // A jewel sent lower while it falls keeps one fall, towards the newer slot: an older fall
  // that ran on would land it where it no longer is and make it touchable in mid-air.
  const int fall = ++jewel->fallSerial;
  auto current = [&] { return obj && jewel && jewel->fallSerial == fall; };
  // Whether the jewel still holds its slot: one broken on the way is leaving the board.
  auto onBoard = [&] {
    JewelSpawner* sp = JewelSpawner::spawn;
    return sp && OnGrib(jewel->X(), jewel->Y()) && sp->JewelGribScript[jewel->X()][jewel->Y()] == jewel.get();
  };
  // The test comes before the step, so the jewel may end up to one step below the target.
  while (current() && obj->transform.localPosition.y - NewPos.y > 0.1f) {
    Vector3& p = obj->transform.localPosition;
    p.y -= speed * Time::smoothDeltaTime;
    co_await NextFrame();
  }
  if (!current()) co_return;
  obj->transform.localPosition = Vector3(NewPos.x, NewPos.y, 0.f);
  jewel->Bounce();
  // A leaving jewel is already breaking; a match of its own would break its neighbours too.
  if (onBoard()) jewel->RuleChecker();
  co_await WaitForSeconds(0.2f);
  if (!current()) co_return;
  // A jewel its own landing matched has left the board: it must stay untouchable.
  if (onBoard()) collider->SetEnabled(true);
  jewel->isMove = false;
}

void Ulti::MoveTo(GameObject* obj, Vector3 NewPos, float duration) {
  if (!obj) return;
  obj->SetActive(true);
  PlayMoveClip(obj, obj->transform.localPosition, NewPos, duration, false, 0.f);
}

void Ulti::MoveTo(GameObject* obj, Vector3 NewPos, float duration, float z) {
  if (!obj) return;
  PlayMoveClip(obj, obj->transform.localPosition, NewPos, duration, true, z);
}

void Ulti::MoveTo(GameObject* obj, Vector3 startpos, Vector3 NewPos, float duration, float z) {
  if (!obj) return;
  PlayMoveClip(obj, startpos, NewPos, duration, true, z);
}

void Ulti::FlyTo(GameObject* obj, Vector3 startpos, Vector3 NewPos, float duration, float z) {
  if (!obj) return;
  PlayMoveClip(obj, startpos, NewPos, duration, true, z, true);
}

UIRect Ulti::UIRectToScreenSpace(RectTransform* transform) {
  UIRect r;
  if (!transform) return r;
  Vector3 p = transform->transform->position();
  Vector3 s = transform->transform->lossyScale();
  Vector2 size = transform->rectSize();
  r.x = p.x;
  r.y = p.y;
  r.width = size.x * s.x;
  r.height = size.y * s.y;
  return r;
}

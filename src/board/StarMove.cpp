/*
 * Flies the effect by giving Update() a target in X and Y, which the two move methods approach and
 * reset to -1 on reaching it. Arrival() first aims at 0, 0 and after one second sets actived, from
 * when Update() takes the star jewel's position as the target. After another 0.75 s it shows the
 * star's first child and destroys the effect.
 */
#include "board/StarMove.h"

#include <cmath>

#include "board/GameController.h"
#include "board/JewelSpawner.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

void StarMove::OnEnable() {
  if (arrivalStarted_) return;
  arrivalStarted_ = true;
  StartCoroutine(Arrival());
}

Routine StarMove::Arrival() {
  X = 0.f;
  Y = 0.f;
  co_await WaitForSeconds(1.f);
  actived = true;
  co_await WaitForSeconds(0.75f);
  if (GameObject* star = GameObject::Find("JewelStar"); star && star->transform.childCount() > 0)
    star->transform.GetChild(0)->gameObject->SetActive(true);
  Destroy(gameObject);
}

void StarMove::Update() {
  if (actived && GameController::action && JewelSpawner::spawn) {
    if (JewelObj* star = GameController::action->JewelStar.get()) {
      int x = star->X(), y = star->Y();
      if (OnGrib(x, y))
        if (GameObject* obj = JewelSpawner::spawn->JewelGrib[x][y].get()) {
          // Read again every frame, so a falling star is still followed.
          Vector3 w = obj->transform.position();
          X = w.x;
          Y = w.y;
        }
    }
  }
  const Vector3& p = transform->localPosition;
  if (X != -1.f && X != p.x) MoveToX(X);
  if (Y != -1.f && Y != transform->localPosition.y) MoveToY(Y);
}

void StarMove::MoveToX(float x) {
  Vector3& p = transform->localPosition;
  // At 60 frames a second a step is 0.1, smaller than the 0.15 window, so the effect does not
  // swing back and forth over the target.
  if (std::fabs(static_cast<double>(x) - static_cast<double>(p.x)) > 0.15) {
    float step = 6.f * Time::smoothDeltaTime;
    p.x += x > p.x ? step : -step;
  } else {
    p.x = x;
    X = -1.f;
  }
}

void StarMove::MoveToY(float y) {
  Vector3& p = transform->localPosition;
  if (std::fabs(static_cast<double>(y) - static_cast<double>(p.y)) > 0.15) {
    float step = 8.f * Time::smoothDeltaTime;
    p.y += y > p.y ? step : -step;
  } else {
    p.y = y;
    Y = -1.f;
  }
}

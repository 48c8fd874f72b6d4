/*
 * Spawns the board's visual effects and runs the score label, the combo and the energy bar.
 * ScoreInc is the hub for scoring: it prices a jewel by the current combo, feeds the level or
 * classic bookkeeping, then shows the points and restarts the label's count. Effects are created
 * through Spawn, whose index picks the template and whose result may be null. ComboTick runs
 * ComboCountdown down frame by frame, so a combo lasts only while ContinueCombo keeps refilling
 * it.
 */
#include "board/EffectSpawner.h"

#include <charconv>
#include <cmath>

#include "board/CellObj.h"
#include "board/GameController.h"
#include "board/GribManager.h"
#include "board/Ulti.h"
#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Time.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "play/Timer.h"
#include "progress/PLayerInfo.h"
#include "shell/SoundController.h"

namespace {

int CurrentScore() { return PLayerInfo::Info ? PLayerInfo::Info->Score : 0; }

// World position of a UI element (the corner Ulti gives), or of a plain object.
Vector3 UIPosition(GameObject* obj) {
  // A missing object counts as the world origin.
  if (!obj) return {};
  if (auto* rect = obj->GetComponent<RectTransform>()) {
    UIRect r = Ulti::UIRectToScreenSpace(rect);
    return {r.x, r.y, 0.f};
  }
  return obj->transform.position();
}

void PlaceWorldXY(GameObject* obj, Vector3 pos) {
  Vector3 w = obj->transform.position();
  obj->transform.SetPosition({pos.x, pos.y, w.z});
}

}  // namespace

void EffectSpawner::Awake() {
  effect = this;
  JewelCrashArray = {};
  // Taken before any count runs, since CountTo enlarges the font and then returns to this size.
  if (Score) defaultFontSize = Score->fontSize;
}

void EffectSpawner::Start() {
  if (const auto& rec = PLayerInfo::MapPlayer) {
    SetLevel(rec->Level());
    SetBest(rec->HightScore);
  }
  SetScore(0);
}

void EffectSpawner::OnDestroy() {
  // A newer spawner may already hold the pointer, and the end of an old one must not wipe it.
  if (effect == this) effect = nullptr;
}

// Returns null for an index out of range, for an empty template, or when decoration is unseen and
// UnseenEffects holds a callback for the index, which then runs in place of the effect. Without
// such a callback the effect is created even while unseen.
GameObject* EffectSpawner::Spawn(int index, GameObject* under) {
  if (index < 0 || index >= static_cast<int>(EffectTemplates.size()) || !EffectTemplates[index]) return nullptr;
  if (AnimationClip::decorUnseen() && index < static_cast<int>(UnseenEffects.size()) && UnseenEffects[index]) {
    UnseenEffects[index]();
    return nullptr;
  }
  return Instantiate(EffectTemplates[index], under ? &under->transform : nullptr);
}

// ---- Score and counters -------------------------------------------------------------------

void EffectSpawner::ScoreInc(Vector3 pos) {
  // Worth 10 with no combo and 10 more per combo step: ComboCount 3 gives 40.
  const int s = 10 * ComboCount + 10;
  if (PLayerInfo::MODE == PLayerInfo::MODE_LEVEL) {
    if (GameController::Playing() && PLayerInfo::Info) PLayerInfo::Info->Score += s;
    BonusEffect();
    MiniStar(pos);
  } else {
    // The classic target grows with the level: level 3 asks for 3 * ClassicBaseScore. Below it the
    // points go to the timer's score bar; at or above it the level-up is called instead, and only
    // while playing.
    const int target = PLayerInfo::MapPlayer->Level() * Timer::ClassicBaseScore;
    if (CurrentScore() < target) {
      if (Timer::timer) Timer::timer->ScoreBarProcess(s);
    } else if (GameController::Playing()) {
      if (Timer::timer) Timer::timer->ClassicLvUp();
    }
  }
  ScoreEff(s, pos);
  // Read again here, so the label counts to the score as the branches above left it.
  SetScore(CurrentScore());
}

void EffectSpawner::ComBoInc() { ComboCount += 1; }

void EffectSpawner::ContinueCombo() { ComboCountdown = REFRESH_COMBO_TIME; }

Routine EffectSpawner::ComboTick() {
  for (;;) {
    // The combo is dropped on the next frame that finds the countdown spent, not on the one that
    // spends it.
    if (ComboCountdown > 0)
      ComboCountdown -= Time::deltaTime;
    else
      ComboCount = 0;
    co_await NextFrame();
  }
}

void EffectSpawner::BonusEffect() {
  ThunderCount += 1;
  PowerCount += 1;
  // Each call adds a 21st of the bar, matching the 21 calls after which DestroyRandom runs and the
  // bar starts over. PowerCount has its own cycle of 32 and is untouched by that.
  EnergyStack += 1.f / 21.f;
  EnergyInc();
  if (ThunderCount >= 21) {
    if (GameController::action) GameController::action->DestroyRandom();
    ThunderCount = 0;
    if (Energy) Energy->fillAmount = 0.f;
    EnergyStack = 0.f;
  }
  if (PowerCount >= 32) {
    PowerCount = 0;
    if (GameController::action) GameController::action->isAddPower = true;
  }
}

void EffectSpawner::EnergyInc() {
  // One coroutine is enough: a running one picks up whatever is added to EnergyStack, and a second
  // would fill the bar at double speed.
  if (!isEnergyInc) StartCoroutine(IEEnergyInc());
}

Routine EffectSpawner::IEEnergyInc() {
  isEnergyInc = true;
  const float d = 1.f / 210.f;
  for (;;) {
    // Half a step of float remainder is no energy: a jewel's 1/21 takes exactly ten steps.
    if (EnergyStack > d * 0.5f) {
      if (Energy) Energy->fillAmount += d;
      EnergyStack -= d;
      co_await NextFrame();
      if (Energy && Energy->fillAmount == 1.0f) Energy->fillAmount = 0.f;
    } else {
      EnergyStack = 0.f;
      isEnergyInc = false;
      co_return;
    }
  }
}

void EffectSpawner::SetScore(int _score) {
  // Two counts at once would write different numbers into the label, so the old one is stopped;
  // the new one starts from the number then showing.
  if (countTo_) StopCoroutine(countTo_);
  countTo_ = StartCoroutine(CountTo(_score));
}

Routine EffectSpawner::CountTo(int target) {
  if (!Score) co_return;
  Score->fontSize = defaultFontSize + 10;
  // A label that does not hold a number counts up from 0.
  int start = 0;
  const std::string& shown = Score->text;
  std::from_chars(shown.data(), shown.data() + shown.size(), start);
  float timer = 0.f;
  while (timer < duration) {
    // Linear in time: going from 100 to 200, the label shows 150 at half of duration.
    float k = Mathf::Clamp01(timer / duration);
    if (Score) Score->text = std::to_string(static_cast<int>(start + (target - start) * k));
    co_await NextFrame();
    timer += Time::deltaTime;
  }
  if (!Score) co_return;
  // The loop ends before k reaches 1, so the target is written outright.
  Score->text = std::to_string(target);
  Score->fontSize = defaultFontSize;
}

void EffectSpawner::SetLevel(int lv) {
  if (level) level->text = std::to_string(lv);
}

void EffectSpawner::SetBest(int bestscore) {
  if (best) best->text = std::to_string(bestscore);
}

// ---- Visual effects -----------------------------------------------------------------------

GameObject* EffectSpawner::JewelCash(Vector3 pos) {
  GameObject* obj = Spawn(0, JewelCrashParent.get());
  if (obj) obj->transform.localPosition = {pos.x, pos.y, -0.2f};
  return obj;
}

void EffectSpawner::boom(Vector3 pos) {
  if (GameObject* obj = Spawn(1, parent.get())) {
    obj->transform.SetPosition(pos);
    Destroy(obj, BOOM_TIME);
  }
  // Outside the branch above, so the sound plays even when no effect object was made.
  if (SoundController::Sound) SoundController::Sound->Boom();
}

void EffectSpawner::Enchant(GameObject* obj) {
  if (obj) Spawn(2, obj);
}

void EffectSpawner::ScoreEff(int score, Vector3 pos) {
  GameObject* obj = Spawn(4, scoreParent ? scoreParent.get() : parent.get());
  if (!obj) return;
  // A UI element takes its layout first, so the move below is kept as its place.
  if (auto* rt = obj->GetComponent<RectTransform>()) rt->UpdateLayout();
  PlaceWorldXY(obj, pos);
  if (obj->transform.childCount() > 0)
    if (auto* t = obj->transform.GetChild(0)->gameObject->GetComponent<Text>()) t->text = std::to_string(score);
  Destroy(obj, SCORESHOW_TIME);
}

void EffectSpawner::ThunderRow(GameObject* obj, int power) {
  if (!obj || obj->transform.childCount() == 0) return;
  GameObject* fx = Spawn(5, obj->transform.GetChild(0)->gameObject);
  // A row power leaves the template as it lies; a column power gives it a quarter turn.
  if (fx && power == GameController::COLLUMN_LIGHTING) fx->transform.localRotationZ = 90.f;
}

void EffectSpawner::FireArrow(Vector3 pos, bool c) {
  GameObject* obj = Spawn(6, parent.get());
  if (!obj) return;
  obj->transform.SetPosition({pos.x, pos.y, -2.2f});
  if (c) obj->transform.localRotationZ = 90.f;
  Destroy(obj, FILEARROW_TIME);
}

void EffectSpawner::Clock(GameObject* obj) {
  if (obj && obj->transform.childCount() > 0) Spawn(7, obj->transform.GetChild(0)->gameObject);
}

void EffectSpawner::StarWinEffect(Vector3 pos) {
  GameObject* obj = Spawn(8, parent.get());
  if (!obj) return;
  PlaceWorldXY(obj, pos);
  Animation* anim = obj->GetComponent<Animation>();
  if (!anim) anim = obj->AddComponent<Animation>();
  StarEffectAnim(anim, obj);
  Destroy(obj, 1.0f);
}

// Here pos is a slot, not a world point: it indexes GribCellObj, and the effect goes to that
// cell's world position. LockCrash works the same way.
void EffectSpawner::IceCrash(Vector3 pos) {
  GameObject* obj = Spawn(9, parent.get());
  if (!obj) return;
  int x = static_cast<int>(pos.x), y = static_cast<int>(pos.y);
  if (GribManager::cell && OnGrib(x, y) && GribManager::cell->GribCellObj[x][y])
    obj->transform.SetPosition(GribManager::cell->GribCellObj[x][y]->transform->position());
  Destroy(obj, ICECRASH_TIME);
}

void EffectSpawner::LockCrash(Vector3 pos) {
  GameObject* obj = Spawn(10, parent.get());
  if (!obj) return;
  int x = static_cast<int>(pos.x), y = static_cast<int>(pos.y);
  if (GribManager::cell && OnGrib(x, y) && GribManager::cell->GribCellObj[x][y])
    obj->transform.SetPosition(GribManager::cell->GribCellObj[x][y]->transform->position());
  Destroy(obj, 0.5f);
}

GameObject* EffectSpawner::MGE(Vector3 pos, Vector3 target) {
  GameObject* obj = Spawn(11, parent.get());
  if (!obj) return nullptr;
  obj->transform.SetPosition({pos.x, pos.y, -0.22f});
  // Turns the shot towards its target, in degrees: from (0, 0) to (0, 3) the angle is 90.
  obj->transform.localRotationZ = std::atan2(target.y - pos.y, target.x - pos.x) * 180.f / Mathf::PI;
  Ulti::MoveTo(obj, Vector3{target.x, target.y, 0.f}, 0.4f);
  if (SoundController::Sound) SoundController::Sound->Gun();
  Destroy(obj, THUNDER_TIME);
  return obj;
}

GameObject* EffectSpawner::MGE(Vector3 pos, Vector3 target, float z) {
  GameObject* obj = MGE(pos, target);
  if (obj) {
    Vector3 w = obj->transform.position();
    // The z argument is an offset from the base depth: Thunder's -0.4 gives -0.62.
    obj->transform.SetPosition({w.x, w.y, -0.22f + z});
  }
  return obj;
}

void EffectSpawner::Thunder(Vector3 pos) { MGE(UIPosition(Energy ? Energy->gameObject : nullptr), pos, -0.4f); }

void EffectSpawner::MiniStar(Vector3 startpos) {
  GameObject* obj = Spawn(12, objScreen.get());
  if (!obj) return;
  Vector3 end = UIPosition(Energy ? Energy->gameObject : nullptr);
  obj->transform.localPosition = {startpos.x, startpos.y, -2.2f};
  // Flight and lifetime are both 1.2 seconds, so the star goes away as it arrives at the energy
  // bar.
  Ulti::FlyTo(obj, startpos, end, 1.2f, -2.2f);
  Destroy(obj, 1.2f);
}

void EffectSpawner::ShowParticleStar(Vector3 pos) {
  if (GameObject* obj = Spawn(13, parent.get())) {
    obj->transform.SetPosition(pos);
    Destroy(obj, 1.5f);
  }
}

void EffectSpawner::ClockFlyToTime(Vector3 startpos) {
  GameObject* obj = Spawn(14, objScreen.get());
  if (!obj) return;
  Vector3 end = UIPosition(objTimer.get());
  obj->transform.localPosition = {startpos.x, startpos.y, -2.2f};
  Ulti::FlyTo(obj, startpos, end, 0.8f, -2.2f);
  Destroy(obj, 0.8f);
}

void EffectSpawner::glass() {
  if (PLayerInfo::MODE != PLayerInfo::MODE_LEVEL || !redglass) return;
  redglass->SetEnabled(true);
  redglass->Play("Flash");
}

// Builds the clip at run time because its first keys come from the object's current scale and
// position. Over one second it grows to scale 3 and moves to x 0, y 0 at unchanged depth while the
// first child fades out; StarWinEffect destroys the object after that same second.
void EffectSpawner::StarEffectAnim(Animation* anim, GameObject* tmp) {
  if (!anim || !tmp) return;
  anim->SetEnabled(true);
  Vector3 world = tmp->transform.position();
  float s0 = tmp->transform.localScale.x;
  AnimationClip clip("Startwin");
  clip.Curve("", AnimProperty::LocalScaleX, {{0.f, s0}, {1.f, 3.f}})
      .Curve("", AnimProperty::LocalScaleY, {{0.f, s0}, {1.f, 3.f}})
      .Curve("", AnimProperty::LocalPositionX, {{0.f, world.x}, {1.f, 0.f}})
      .Curve("", AnimProperty::LocalPositionY, {{0.f, world.y}, {1.f, 0.f}})
      .Curve("", AnimProperty::LocalPositionZ, {{0.f, world.z}, {1.f, world.z}});
  if (tmp->transform.childCount() > 0)
    clip.Curve(tmp->transform.GetChild(0)->gameObject->name, AnimProperty::SpriteAlpha, {{0.f, 1.f}, {1.f, 0.f}});
  anim->AddClip(std::move(clip));
  anim->Play("Startwin");
}

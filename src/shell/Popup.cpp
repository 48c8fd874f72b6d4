/*
 * Opens and closes a popup window together with its separate background object. Open() adds the
 * background, plays the popup's own tweens and, for the self-closing name, starts a timer; the
 * four close methods go through BeginClose(), which starts the way back and a delayed removal. The
 * background is a sibling of the popup, not a child, so destroying the popup does not take it
 * along and each ending destroys both.
 */
#include "shell/Popup.h"

#include "platform/anim/Animator.h"
#include "platform/anim/Tween.h"
#include "platform/engine/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "shell/SoundController.h"

void Popup::Open() {
  AddBackground();
  PlayTweens(true);
  // Popups mostly open over a frozen clock (pause, help), so their timings run on real time.
  if (gameObject->name == kSelfClosingName) StartCoroutine(SelfClose());
}

void Popup::CloseTarget() {
  GameObject* o = GameObject::Find(kSelfClosingName);
  if (auto* p = o ? o->GetComponent<Popup>() : nullptr) p->CloseNoSound();
}

void Popup::AddBackground() {
  if (m_background) return;
  Transform* parent = transform->parent();
  GameObject* bg = GameObject::Create("PopupBackground", parent);
  auto* rt = bg->AddComponent<RectTransform>();
  rt->Stretch();
  bg->transform.localScale = {1.f, 1.f, 1.f};
  auto* im = bg->AddComponent<Image>();
  im->sprite = "";
  im->color = backgroundColor;
  // Starts transparent; the tween below brings alpha up to that of backgroundColor.
  im->color.a = 0.f;
  im->raycastTarget = m_bBlockTouches;  // taps beside the popup stop at the dimmed background
  auto* fade = bg->AddComponent<Tween>();
  fade->prop = Tween::Prop::Alpha;
  fade->from = {0.f, 0.f, 0.f};
  fade->to = {backgroundColor.a, 0.f, 0.f};
  fade->duration = kFadeIn;
  fade->ease = Tween::Ease::Linear;
  fade->PlayForward();
  // Right behind the popup: the popup's sibling index, which moves the popup one up.
  if (parent) bg->transform.SetSiblingIndex(transform->GetSiblingIndex());
  m_background = Ref<GameObject>(bg);
}

void Popup::RemoveBackground() {
  if (!m_background || !m_background->GetComponent<Image>()) return;
  if (auto* fade = m_background->GetComponent<Tween>()) {
    // The same path back, a little faster than it came.
    fade->duration = kFadeOut;
    fade->PlayBackward();
  }
}

void Popup::PlayTweens(bool forward) {
  for (auto& c : gameObject->components())
    if (auto* tw = dynamic_cast<Tween*>(c.get())) {
      if (forward) {
        // Puts the tween at its starting pose before it plays forward; closing makes no such jump.
        tw->Sample(0.f);
        tw->PlayForward();
      } else {
        tw->PlayBackward();
      }
    }
}

void Popup::Close() { BeginClose(true, "Open", "Close", kCloseDelay); }
void Popup::CloseNoSound() { BeginClose(false, "Open", "Close", kCloseDelay); }
void Popup::Closed() { BeginClose(true, "Opened", "Closed", kClosedDelay); }
void Popup::ClosedNoSound() { BeginClose(false, "Opened", "Closed", kClosedDelay); }

void Popup::BeginClose(bool sound, const char* from, const char* to, float delay) {
  // Lets one close through, so a second tap neither repeats the click nor schedules another
  // removal.
  if (closing_) return;
  closing_ = true;
  if (sound) StartCoroutine(ClickAtEndOfFrame());
  auto* anim = GetComponent<Animator>();
  // The way back is played only from the matching state. In another state, or without an Animator,
  // the background still fades and the popup is still destroyed after the delay.
  if (anim && anim->IsInState(from)) {
    anim->Play(to);
    PlayTweens(false);
  }
  RemoveBackground();
  StartCoroutine(DestroyLater(delay));
}

Routine Popup::ClickAtEndOfFrame() {
  co_await WaitForEndOfFrame();
  if (SoundController::Sound) SoundController::Sound->Click();
}

Routine Popup::SelfClose() {
  // Waits 3 - 0.35 = 2.65 s, then 0.35 s more for the closing animation, so removal falls at 3 s.
  // closing_ is tested because a close may have begun meanwhile and started the tweens back
  // already.
  co_await WaitForSecondsRealtime(kSelfClose - kSelfCloseFade);
  if (!closing_) {
    PlayTweens(false);
    RemoveBackground();
  }
  co_await WaitForSecondsRealtime(kSelfCloseFade);
  if (m_background) Destroy(m_background.get());
  Destroy(gameObject);
}

Routine Popup::DestroyLater(float seconds) {
  co_await WaitForSecondsRealtime(seconds);
  if (m_background) Destroy(m_background.get());
  Destroy(gameObject);
}

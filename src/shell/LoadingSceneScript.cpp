/*
 * Runs the opening as one coroutine, Sequence(), which starts each fade alongside itself and then
 * waits a fixed time. The waits between fades must outlast a fade of about one second, or two
 * fades would write the alpha of imgFade at once.
 */
#include "shell/LoadingSceneScript.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/ui/Image.h"
#include "services/LanguageHelp.h"

void LoadingSceneScript::Start() { StartCoroutine(Sequence()); }

void LoadingSceneScript::SetFade(float alpha) {
  if (imgFade) imgFade->color = Color{0.f, 0.f, 0.f, alpha};
}

// Clears the black cover, so what lies beneath appears as alpha falls from 1 to 0; FadeOut()
// covers it again.
Routine LoadingSceneScript::FadeIn() {
  float a = 1.f;
  SetFade(a);
  while (a > 0.f) {
    co_await NextFrame();
    a -= Time::deltaTime;
    SetFade(a);
  }
}

Routine LoadingSceneScript::FadeOut() {
  float a = 0.f;
  SetFade(a);
  while (a < 1.f) {
    co_await NextFrame();
    a += Time::deltaTime;
    SetFade(a);
  }
}

Routine LoadingSceneScript::Sequence() {
  step = 1;
  // The first-run reminders are scheduled by the desktop start-up, before any scene.
  LanguageHelp::readXmlLanguage();
  StartCoroutine(FadeIn());
  co_await WaitForSeconds(2.5f);

  step = 2;
  StartCoroutine(FadeOut());
  co_await WaitForSeconds(2.f);

  // The screen is black by now, which hides the background and the bar being switched on.
  step = 3;
  if (imgBG) imgBG->gameObject->SetActive(true);
  if (imgLoadingBar)
    if (Transform* holder = imgLoadingBar->transform->parent()) holder->gameObject->SetActive(true);
  StartCoroutine(FadeIn());
  co_await WaitForSeconds(1.f);

  step = 4;
  for (int i = 0; i < 120; ++i) {
    // 120 steps of about 1/120 add up to 1. The bar moves by frames, not seconds: at 60 frames a
    // second it takes about 2 s.
    if (imgLoadingBar) imgLoadingBar->fillAmount += 0.008333334f;
    co_await WaitForEndOfFrame();
    co_await NextFrame();
  }
  step = 5;
  SceneManager::LoadScene("HomeScene");
}

/*
 * Copies a popup template onto the scene's popup canvas and hands the copy to Popup::Open(). The
 * canvas is looked up at start and again on use when the reference is empty. If canvas or template
 * is missing, a warning is logged and null returned, though a requested click is still started.
 */
#include "shell/PopupOpener.h"

#include "platform/engine/Log.h"
#include "shell/Popup.h"
#include "shell/SoundController.h"

void PopupOpener::Start() {
  if (GameObject* c = GameObject::Find(Popup::kCanvasName)) m_canvas = Ref<GameObject>(c);
}

GameObject* PopupOpener::OpenPopup(bool bIsPlaySound) {
  if (bIsPlaySound) StartCoroutine(ClickAtEndOfFrame());
  // The stored canvas went with the scene it belonged to.
  if (!m_canvas)
    if (GameObject* c = GameObject::Find(Popup::kCanvasName)) m_canvas = Ref<GameObject>(c);
  if (!m_canvas || !popupPrefab) {
    Log::Warn(!m_canvas ? "popup: no CanvasUIPopup in this scene" : "popup: no template");
    return nullptr;
  }
  GameObject* popup = Instantiate(popupPrefab, &m_canvas->transform);
  popup->SetActive(true);
  // A copy without a Popup component is still shown and returned, but gets no background or
  // opening tweens from here.
  if (auto* p = popup->GetComponent<Popup>()) p->Open();
  return popup;
}

Routine PopupOpener::ClickAtEndOfFrame() {
  co_await WaitForEndOfFrame();
  if (SoundController::Sound) SoundController::Sound->Click();
}

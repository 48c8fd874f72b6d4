/*
 * Builds a hidden panel with its text, then polls each frame until the store reports failing
 * writes or the no-folder flag is set. The panel then shows the reason, and a countdown hides it
 * again. Only the panel is switched on and off, not the component's own object, so Update() keeps
 * running while nothing is shown.
 */
#include "shell/SaveNotice.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/store/Settings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

std::string SaveNotice::Message(const std::string& folder) {
  if (folder.empty()) return "Progress can't be saved: there is no data folder. It is kept only until you quit.";
  return "Progress can't be saved to " + folder + ". It is kept in memory and saving is retried.";
}

void SaveNotice::AwakeInstance() {
  auto* canvas = gameObject->AddComponent<Canvas>();
  canvas->sortingOrder = 1000;  // over every scene's canvas
  GameObject* p = GameObject::Create("Notice", &gameObject->transform);
  auto* rt = p->AddComponent<RectTransform>();
  // Anchors and pivot sit at the top centre, so the panel hangs 8 units below the canvas's upper
  // edge.
  rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 1.f};
  rt->anchoredPosition = {0.f, -8.f};
  rt->sizeDelta = {460.f, 76.f};
  auto* bg = p->AddComponent<Image>();
  bg->color = Color{0.45f, 0.05f, 0.1f, 0.92f};
  bg->raycastTarget = false;
  GameObject* t = GameObject::Create("Text", &p->transform);
  auto* trt = t->AddComponent<RectTransform>();
  trt->anchorMin = {0.f, 0.f};
  trt->anchorMax = {1.f, 1.f};
  // With stretched anchors the size is relative to the parent: 460 - 20 by 76 - 10 leaves 440 by
  // 66 for the text.
  trt->sizeDelta = {-20.f, -10.f};
  auto* text = t->AddComponent<Text>();
  text->fontSize = 18;
  text->color = Color::White();
  text->bold = true;
  text->bestFit = true;
  text->wrap = true;
  panel_ = p;
  text_ = text;
  p->SetActive(false);
}

void SaveNotice::Update() {
  if (left_ > 0.f) {
    // Unscaled time lets the notice run out even while the game clock is stopped.
    left_ -= Time::unscaledDeltaTime;
    if (left_ <= 0.f && panel_) panel_->SetActive(false);
    return;
  }
  if (shownThisRun) return;
  const bool failing = Settings::Store().WriteFailing();
  if (!failing && !noDataFolder) return;
  // The flag is static, so another instance in the same run does not repeat the notice.
  shownThisRun = true;
  left_ = kShowSeconds;
  if (text_) text_->text = Message(noDataFolder ? "" : Settings::Store().Folder().string());
  if (panel_) panel_->SetActive(true);
}

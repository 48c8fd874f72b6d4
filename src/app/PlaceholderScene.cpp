/*
 * Builds a still scene of a two-row board with jewels and two lines of text. The board is made of
 * sprite objects, while the text is submitted to the Renderer by ScreenLabel through a collector
 * it registers itself.
 */
#include "app/PlaceholderScene.h"

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"

namespace {

// Draws one line of text centred at a height fraction of the screen.
class ScreenLabel : public Component {
 public:
  std::string text;
  int fontPoints = 28;
  float heightFraction = 0.9f;
  bool bold = false;
  void Awake() override {
    // The collector captures `this`, so OnDestroy must remove it under the same key. The
    // component's index keeps the keys of several labels apart. Text and sizes are read at each
    // call, so values set after AddComponent still count.
    Renderer::AddCollector("placeholder:" + std::to_string(id().index), [this] {
      if (!isActiveAndEnabled()) return;
      DrawCommand c;
      c.kind = DrawCommand::Kind::Text;
      c.text = text;
      c.object = gameObject->name;
      // Sizes are meant for a screen 960 high: 28 points become 56 pixels at a height of 1920, and
      // 21 at 720.
      c.fontPx = static_cast<int>(fontPoints * Screen::height / 960.f);
      c.bold = bold;
      c.w = static_cast<float>(Screen::width);
      c.h = c.fontPx * 1.5f;
      c.x = 0.f;
      // heightFraction counts up from the bottom while y counts down from the top. At a height of
      // 960 the title (64 points, 0.8) is 96 high and starts at 960 * 0.2 - 48 = 144.
      c.y = Screen::height * (1.f - heightFraction) - c.h * 0.5f;
      c.layer = "UI";
      Renderer::Submit(c);
    });
  }
  void OnDestroy() override { Renderer::RemoveCollector("placeholder:" + std::to_string(id().index)); }
};

void Build() {
  GameObject* cam = GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  cam->transform.localPosition = {0.f, 0.f, -10.f};
  cam->AddComponent<Camera>()->orthographicSize = 6.5f;  // seven columns fit a portrait screen

  for (int i = 0; i < 7; ++i) {
    for (int row = 0; row < 2; ++row) {
      GameObject* cell = GameObject::Create("cell");
      // Columns run from -3 to 3. The cell lies at z 1 and its jewel at z 0, nearer the camera at
      // -10.
      cell->transform.localPosition = {-3.f + i, -0.5f + row, 1.f};
      auto* c = cell->AddComponent<SpriteRenderer>();
      c->sprite = "cell_" + std::to_string((i + row) % 2);
      c->sortingLayer = "Board";
      GameObject* jewel = GameObject::Create("jewel_" + std::to_string(i));
      jewel->transform.localPosition = {-3.f + i, -0.5f + row, 0.f};
      auto* sr = jewel->AddComponent<SpriteRenderer>();
      // The upper row is shifted by three colours (3, 4, 5, 6, 0, 1, 2), so no jewel sits above
      // one of its own colour.
      sr->sprite = "jewel_" + std::to_string((i + row * 3) % 7);
      sr->size = {0.9f, 0.9f};
      sr->sortingLayer = "Jewel";
    }
  }
  GameObject* title = GameObject::Create("Title");
  auto* t = title->AddComponent<ScreenLabel>();
  t->text = "Lustrane";
  t->fontPoints = 64;
  t->bold = true;
  t->heightFraction = 0.8f;
  GameObject* sub = GameObject::Create("Subtitle");
  auto* s = sub->AddComponent<ScreenLabel>();
  s->text = "jewels, light and a little patience";
  s->fontPoints = 26;
  s->heightFraction = 0.72f;
}

}  // namespace

void RegisterPlaceholderScene() { SceneManager::Register("Showcase", Build); }

/*
 * Builds a world's map in code and registers one builder per world with the scene manager. The
 * world number selects the art, the scroll and camera limits and the range of levels, whose
 * positions come from one table shared by all worlds. Backdrop, switch buttons, landmark, marker
 * and popup are made here, while the level buttons go to DataLoader as a template with a parent to
 * hold them. CameraMovement is the hub: it receives the scroll view, popup, marker, fade and
 * forward switch button, and scrolling calls back into it.
 */
#include "scenes/MapScene.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/Animation.h"
#include "platform/anim/Tween.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/HitArea.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputBlocker.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "progress/CameraMovement.h"
#include "progress/CameraParallaxing.h"
#include "progress/DataLoader.h"
#include "progress/Map.h"
#include "progress/MapPosTable.h"
#include "progress/SwitchWorldManager.h"
#include "progress/Worlds.h"
#include "scenes/GameScenes.h"
#include "scenes/GameServiceScreens.h"
#include "scenes/ShellPopups.h"
#include "scenes/MapLook.h"
#include "scenes/UiKit.h"
#include "shell/ButtonActionController.h"
#include "shell/CameraResolution.h"

using namespace UiKit;

namespace {

constexpr float kButtonHit = 0.84f;    // map units
constexpr float kBodySize = 0.66f;     // at the body's rest scale 1.3
constexpr float kSwitchScale = 0.3285943f;

// Adds the renderer to an existing object and returns it, so callers can go on to set the tint,
// flip or pivot.
SpriteRenderer* Sprite(GameObject* o, const std::string& art, Vector2 size, const std::string& layer, int order) {
  auto* sr = o->AddComponent<SpriteRenderer>();
  sr->sprite = art;
  sr->size = size;
  sr->sortingLayer = layer;
  sr->sortingOrder = order;
  return sr;
}

// Returns a recipe that is run for each button. It captures `look` by value because DataLoader
// keeps the template after BuildWorldMap's local copy is gone.
Template ButtonTemplate(const MapLook& look) {
  return {"MapButton", [look](GameObject& b) {
            b.tag = "map";
            b.AddComponent<HitArea>()->size = {kButtonHit, kButtonHit};
            b.AddComponent<Map>();
            GameObject* body = GameObject::Create("Body", &b.transform);
            Sprite(body, "map_button_open", {kBodySize, kBodySize}, "Default", 2);
            // The visible body is 0.66 × 1.3 = 0.858 units across, close to the 0.84 hit square.
            // The hit area is on the unscaled root, so changing this scale does not change the
            // touch size.
            body->transform.localScale = {1.3f, 1.3f, 1.f};
            GameObject* num = GameObject::Create("Number", &b.transform);
            num->transform.localPosition = {0.f, -0.01f, 0.f};
            auto* t = num->AddComponent<TextRenderer>();
            t->height = 0.27f;
            t->color = look.number;
            t->sortingOrder = 3;
            // The middle star sits 0.1 higher than its neighbours, forming a small arch over the
            // button.
            const Vector2 at[3] = {{-0.3f, 0.4f}, {0.f, 0.5f}, {0.3f, 0.4f}};
            for (int i = 0; i < 3; ++i) {
              GameObject* s = GameObject::Create("Star" + std::to_string(i + 1), &b.transform);
              s->transform.localPosition = {at[i].x, at[i].y, 0.f};
              // The stars start without art. Order 4 puts them above the number (3) and the body
              // (2).
              Sprite(s, "", {0.27f, 0.27f}, "Default", 4);
            }
          }};
}

Template PathTemplate(const MapLook& look) {
  // The strip is exactly one unit long, so an x scale equal to a distance makes it span that
  // distance. Order 0 keeps it under the buttons.
  return {"PathPiece", [look](GameObject& p) { Sprite(&p, look.path, {1.f, 0.24f}, "Default", 0); }};
}

// Layer 0 is the ground, tiled over the whole climb; the others carry scattered decorations.
// Layers move against the camera (parallax), so they reach past the world's top.
void BuildLayers(int w, const MapLook& look, CameraParallaxing* px) {
  // The height to cover goes well past the camera's limit: a limit of 50 gives 50 × 1.6 + 30 =
  // 110.
  const float top = Worlds::kLimitCamera[w - 1] * 1.6f + 30.f;
  // Ground tiles as big as the view (a little more), so one screen-sized texture serves them
  // all whatever the window's shape.
  const float aspect = static_cast<float>(Screen::width) / static_cast<float>(std::max(Screen::height, 1));
  // A default-constructed component, used only to read its XMap and YMap settings; it is attached
  // to no object.
  const CameraResolution fit;
  // Lookup gives half the view's height, hence the doubling; BuildTop adds the same value
  // undoubled to get from the camera's centre to the view's top edge.
  const float viewH = 2.f * CameraResolution::Lookup(fit.XMap, fit.YMap, aspect);
  // For a view 10 units high at aspect 0.6 this gives tiles 6.5 wide and 10.5 high.
  const float tileW = viewH * aspect * 1.05f + 0.2f, tileH = viewH * 1.05f;
  GameObject* ground = GameObject::Create("Ground");
  for (float y = -16.f; y < top; y += tileH) {
    GameObject* t = GameObject::Create("Tile", &ground->transform);
    t->transform.localPosition = {0.f, y, 0.f};
    // Each tile is 0.02 taller than the spacing, so neighbours overlap and no gap shows between
    // them.
    Sprite(t, look.ground, {tileW, tileH + 0.02f}, "Background", 0);
  }
  // The order of this list matters: the ground is entry 0, followed by decoration layers 1 and 2.
  px->backgrounds.push_back(ground);
  // The seed depends on the world number alone, so a world gets the same scenery on each visit.
  // Unsigned arithmetic wraps, which the generator relies on.
  uint32_t seed = 2654435761u * static_cast<uint32_t>(w);
  auto rnd = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    // Dropping the low 8 bits leaves a 24-bit number, and dividing by 2^24 gives a value from 0 up
    // to but not including 1 that a float holds exactly.
    return static_cast<float>(seed >> 8) / 16777216.f;
  };
  for (int layer = 1; layer <= 2; ++layer) {
    GameObject* l = GameObject::Create("Decor" + std::to_string(layer));
    // The far-spaced second layer holds half as many pieces for the same height.
    const float step = layer == 1 ? 4.5f : 9.f;
    for (float y = -8.f; y < top; y += step) {
      GameObject* d = GameObject::Create("Deco", &l->transform);
      // Each piece takes four draws in a fixed order: side, x, y and size. Adding, dropping or
      // reordering one changes the scenery that follows, including the second layer, which
      // continues the same sequence.
      const float side = rnd() < 0.5f ? -1.f : 1.f;
      // Pieces stand 1.7 to 5.3 units from the middle, and the y offset stays within one step, so
      // each slot of the climb gets one piece.
      d->transform.localPosition = {side * (1.7f + rnd() * 3.6f), y + rnd() * step, 0.f};
      // Two sizes a layer, so a few textures serve every piece.
      const float s = layer == 1 ? (rnd() < 0.5f ? 1.5f : 2.1f) : (rnd() < 0.5f ? 2.4f : 3.2f);
      // Pieces on the right are mirrored, so the same art serves both sides.
      Sprite(d, look.decor[layer - 1], {s, s}, "Background", layer)->flipX = side > 0.f;
    }
    px->backgrounds.push_back(l);
  }
}

// A spot near `near` that keeps clear of every button of the world.
Vector2 ClearSpot(const std::vector<Vector2>& pos, int w, Vector2 near, float dy) {
  // Offsets in order of preference. With `dy` 1.5 they are straight up by 1.5, diagonally by 0.75,
  // sideways by 1.6, and last straight up by 2.7.
  const Vector2 tries[] = {{0.f, dy}, {1.5f, dy * 0.5f}, {-1.5f, dy * 0.5f}, {1.6f, 0.f}, {-1.6f, 0.f}, {0.f, dy * 1.8f}};
  for (Vector2 t : tries) {
    // The x limit keeps the spot near the path: from 1.8, a step of 1.5 stops at 2.1. The distance
    // test therefore has to use the clamped point.
    Vector2 c{std::clamp(near.x + t.x, -2.1f, 2.1f), near.y + t.y};
    bool clear = true;
    for (int l = Worlds::FirstLevel(w); l <= Worlds::LastLevel(w) && clear; ++l) {
      Vector2 d = pos[l - 1] - c;
      // Compares squared distances, so a spot needs more than 1.1 units to each button. The
      // starting button is tested too, which is why `dy` has to exceed 1.1 for the first offset to
      // pass.
      clear = d.x * d.x + d.y * d.y > 1.1f * 1.1f;
    }
    if (clear) return c;
  }
  // When all six offsets are crowded, the straight-up one is used without the x limit or the
  // distance test.
  return {near.x, near.y + dy};
}

// The path from a world's end button on to a switch button.
void PathTo(GameObject* parent, const Template& piece, Vector2 a, Vector2 b) {
  // One piece is centred between the points, turned along the line and stretched to its length.
  // From (0, 0) to (3, 4) it sits at (1.5, 2), turned about 53 degrees, with an x scale of 5.
  const Vector2 d = b - a;
  GameObject* p = Instantiate(piece, &parent->transform);
  p->transform.localPosition = {a.x + d.x * 0.5f, a.y + d.y * 0.5f, 0.f};
  p->transform.localRotationZ = std::atan2(d.y, d.x) * 180.f / 3.14159265f;
  p->transform.localScale = {std::sqrt(d.x * d.x + d.y * d.y), 1.f, 1.f};
}

// The world's top: a landmark stands where the path ends, so the sky the camera reaches above
// the last buttons shows the world's goal. The next world's portal sits at its foot; world 10's
// path runs on to its door, the finale.
void BuildTop(int w, const MapLook& look, GameObject* path, const Template& piece, Vector2 end, bool portal) {
  constexpr float kShape = 400.f / 640.f;  // the art's width over its height
  const float aspect = static_cast<float>(Screen::width) / static_cast<float>(std::max(Screen::height, 1));
  const CameraResolution fit;
  // The camera's highest point: the scroll content at its top (a screen of 800 units short of
  // its end, as SetTopCamera puts it), plus half the view.
  const float camTop = Worlds::kLimitCamera[w - 1] * (1.f - 800.f / Worlds::kLimitCanvas[w - 1]);
  // For example, a camera limit of 50 and a canvas of 8000 put the camera at 45 at most; with a
  // half view of 5 the top edge is at 50.
  const float viewTop = camTop + CameraResolution::Lookup(fit.XMap, fit.YMap, aspect);
  // Without a portal the art stands higher, leaving room for the last stretch of path up to its
  // door.
  const float base = end.y + (portal ? 0.55f : 1.3f);
  // Fills the space up to 0.3 below the view's top, but never less than 3 or more than 8 units
  // high.
  const float h = std::clamp(viewTop - base - 0.3f, 3.f, 8.f), wide = h * kShape;
  // Keeps the whole width within 2.5 units of the middle. At the greatest height, 8, the art is 5
  // wide and both limits meet at 0. A larger maximum height would put the lower limit above the
  // upper one, which std::clamp does not allow.
  const float x = std::clamp(end.x, -2.5f + wide * 0.5f, 2.5f - wide * 0.5f);
  GameObject* top = GameObject::Create("WorldTop");
  // The position is the art's centre, so half the height is added to rest its foot on `base`.
  top->transform.localPosition = {x, base + h * 0.5f, 0.f};
  Sprite(top, look.landmark, {wide, h}, "Background", 3);
  // The door at the foot of the art, 1/16 of its height up.
  if (!portal) PathTo(path, piece, end, {x, base + h / 16.f});
}

// The button comes out dormant: tinted black, with its hit area and pulse animation disabled, so
// it takes no press until the hit area is enabled.
GameObject* SwitchButton(int target, Vector2 at) {
  GameObject* b = GameObject::Create("BtnToWorld" + std::to_string(target));
  b->transform.localPosition = {at.x, at.y, 0.f};
  // This scale applies to everything below: the 3.4 sprite shows about 1.12 map units wide, and
  // the 1.7 hit radius becomes about 0.56.
  b->transform.localScale = {kSwitchScale, kSwitchScale, 1.f};
  Sprite(b, "map_switch_world", {3.4f, 3.4f}, "Default", 5)->color = Color{0.f, 0.f, 0.f, 1.f};
  auto* hit = b->AddComponent<HitArea>();
  hit->shape = HitArea::Shape::Circle;
  hit->radius = 1.7f;
  hit->SetEnabled(false);
  GameObject* halo = GameObject::Create("Halo", &b->transform);
  Sprite(halo, "fx_particle_star", {5.f, 5.f}, "Default", 4)->color.a = 0.6f;
  GameObject* label = GameObject::Create("Label", &b->transform);
  label->transform.localPosition = {0.f, -2.45f, 0.f};
  auto* t = label->AddComponent<TextRenderer>();
  t->text = "WORLD " + std::to_string(target);
  t->height = 0.75f;
  t->sortingOrder = 6;
  auto* anim = b->AddComponent<Animation>();
  // The halo's scale ends on the value it starts with, 0.85, so the loop repeats without a jump in
  // size.
  anim->AddClip(AnimationClip("Pulse")
                    .Scale("Halo", {{0.f, 0.85f}, {0.6f, 1.15f}, {1.2f, 0.85f}})
                    .Rotate("Halo", {{0.f, 0.f}, {1.2f, 40.f}})
                    .Looping());
  anim->SetEnabled(false);
  b->AddComponent<SwitchWorldManager>();
  return b;
}

// Two nested objects split the work: the outer one holds the marker's place on the map, and the
// animation moves only the pin inside it.
GameObject* Marker() {
  GameObject* m = GameObject::Create("StarPoint");
  m->transform.localPosition = {-0.0045f, -3.587f, -0.3f};
  GameObject* pin = GameObject::Create("Pin", &m->transform);
  pin->transform.localPosition = {0.f, 0.619f, 0.f};
  auto* sr = Sprite(pin, "map_marker", {0.9f, 0.9f}, "Effect", 0);
  // The pivot is near the bottom edge, so the pin stands on its position instead of being centred
  // on it.
  sr->pivot = {0.5f, 0.05f};
  auto* anim = pin->AddComponent<Animation>();
  anim->playAutomatically = false;
  // The empty path targets the object that holds the animation. The curve's 0.619 repeats the
  // pin's resting height above; change both together or the pin will jump when the clip starts.
  anim->AddClip(AnimationClip("StarPoint")
                    .Curve("", AnimProperty::LocalPositionY, {{0.f, 0.619f}, {0.45f, 0.8f}, {0.9f, 0.619f}})
                    .Looping());
  return m;
}

void BuildPopup(GameObject* canvas, CameraMovement* cm) {
  GameObject* panel = Overlay(canvas, "PopUp", "ui_panel", {400.f, 440.f});
  GameObject* shade = panel->transform.parent()->gameObject;
  // Visibility and motion are kept apart: the backdrop is what is shown or hidden, while the tween
  // is the one on the inner panel.
  cm->PopUp = shade;
  cm->popupTween = panel->GetComponent<Tween>();
  GameObject* ribbon = Rect(panel, "Ribbon", {0.5f, 0.5f}, {0.f, 196.f}, {330.f, 92.f});
  AddImage(ribbon, "ui_ribbon");
  Label(ribbon, "Title", "LEVEL", 30, {0.f, 8.f}, {300.f, 44.f}, kCream);
  cm->popupLevel = Label(panel, "LevelNumber", "01", 64, {0.f, 102.f}, {300.f, 80.f}, kGold);
  const float xs[3] = {-92.f, 0.f, 92.f};
  for (int i = 0; i < 3; ++i) {
    // The middle star is 12 units higher than the outer two. CameraMovement keeps all three
    // images, left to right, along with the level and score labels.
    GameObject* s = Rect(panel, "Star" + std::to_string(i + 1), {0.5f, 0.5f}, {xs[i], i == 1 ? 20.f : 8.f}, {84.f, 84.f});
    cm->popupStars[i] = AddImage(s, "ui_star_empty");
  }
  Label(panel, "BestTitle", "BEST SCORE", 20, {0.f, -48.f}, {300.f, 30.f}, kDim, false);
  cm->popupBest = Label(panel, "Best", "0", 34, {0.f, -84.f}, {300.f, 44.f}, kCream);
  Ref<CameraMovement> ref(cm);
  MakeButton(panel, "Play", "ui_button_pill_green", {0.f, -160.f}, {240.f, 84.f}, "icon_play", "PLAY", [ref] {
    if (ref) ref->ArcadeScene();
  });
  MakeButton(panel, "Close", "ui_button_round_red", {178.f, 196.f}, {60.f, 60.f}, "icon_close", "", [ref] {
    if (ref) ref->UnfreezeMap();
  });
  // Hidden as a whole, so its Play and Close buttons are out of the way until the popup is shown.
  shade->SetActive(false);
}

void BuildLoadingPanel(GameObject* canvas, int w, const MapLook& look, DataLoader* dl) {
  GameObject* panel = Stretch(canvas, "LoadingPanel");
  AddImage(panel, "", true)->color = look.sky;
  Label(panel, "World", "WORLD " + std::to_string(w), 48, {0.f, 90.f}, {400.f, 70.f}, kGold);
  Label(panel, "Name", look.title, 26, {0.f, 38.f}, {400.f, 40.f}, kCream, false);
  GameObject* frame = Rect(panel, "BarFrame", {0.5f, 0.5f}, {0.f, -40.f}, {340.f, 40.f});
  AddImage(frame, "ui_energybar_frame");
  GameObject* bar = Rect(frame, "Bar", {0.5f, 0.5f}, {0.f, 0.f}, {324.f, 26.f});
  Image* fill = AddImage(bar, "ui_energybar_fill");
  fill->fillMethod = Image::FillMethod::Horizontal;
  fill->fillAmount = 0.f;
  // DataLoader gets the bar's image so that it can show progress through fillAmount, which starts
  // at 0.
  dl->processbar = fill;
}

}  // namespace

void BuildWorldMap(int w) {
  AddPersistentControllers();
  const MapLook look = MapLookOf(w);
  // Indexed by level number minus one across all worlds, so the table must have an entry for each
  // level up to this world's last.
  const std::vector<Vector2> pos = MapPosTable::Load();

  GameObject* camObj = GameObject::Create("Main Camera");
  camObj->tag = "MainCamera";
  camObj->transform.localPosition = {0.f, 0.f, -10.f};
  camObj->AddComponent<Camera>()->backgroundColor = look.sky;
  camObj->AddComponent<CameraResolution>();
  auto* cm = camObj->AddComponent<CameraMovement>();
  auto* px = camObj->AddComponent<CameraParallaxing>();
  px->smoothing = 10.f;
  BuildLayers(w, look, px);

  GameObject* path = GameObject::Create("Path");
  GameObject* buttons = GameObject::Create("Buttons");
  const Template piece = PathTemplate(look);
  const Vector2 last = pos[Worlds::LastLevel(w) - 1];
  // Every world but the last ends in a portal to the next one, with the landmark rising from the
  // portal's spot. The last world has no portal, so its landmark rises from the last level's
  // button.
  if (w < Worlds::kCount) {
    const Vector2 at = ClearSpot(pos, w, last, 1.5f);
    cm->objSwitchWorld = SwitchButton(w + 1, at);
    PathTo(path, piece, last, at);
    BuildTop(w, look, path, piece, at, true);
  } else {
    BuildTop(w, look, path, piece, last, false);
  }
  if (w > 1) {
    // The way back starts from the world's first button. Its switch button is not stored in `cm`;
    // only the forward one is.
    Vector2 first = pos[Worlds::FirstLevel(w) - 1], at = ClearSpot(pos, w, first, 1.2f);
    SwitchButton(w - 1, at);
    PathTo(path, piece, at, first);
  }
  cm->StarPoint = Marker();

  GameObject* dlObj = GameObject::Create("DataLoader");
  auto* dl = dlObj->AddComponent<DataLoader>();
  // The loader receives the same path template that PathTo used above, so the pieces it makes
  // match those already placed.
  dl->map = ButtonTemplate(look);
  dl->pathPiece = piece;
  dl->mapParent = buttons;
  dl->pathParent = path;

  GameObject* canvas = GameObject::Create("MapCanvas");
  canvas->AddComponent<Canvas>();
  // The scroll area covers the screen and is invisible: dragging it scrolls the camera.
  GameObject* area = Stretch(canvas, "ScrollArea");
  AddImage(area, "", true)->color = Color{0.f, 0.f, 0.f, 0.f};
  auto* scroll = area->AddComponent<ScrollRect>();
  scroll->clip = false;
  scroll->decelerationRate = 0.06f;
  // The content has no children and serves only as a scroll length. It is anchored to the bottom
  // edge, so its lower end is the start of the climb.
  GameObject* content = Rect(area, "Content", {0.5f, 0.f}, {0.5f, 0.f}, {0.f, 0.f}, {480.f, Worlds::kLimitCanvas[w - 1]});
  scroll->content = content->GetComponent<RectTransform>();
  cm->container = scroll->content;
  cm->scrollArea = area;
  cm->scroll = scroll;
  Ref<CameraMovement> cref(cm);
  // This links the scroll view to the camera: each change of scroll position has CameraMovement
  // update the camera.
  scroll->onValueChanged.push_back([cref](Vector2) {
    if (cref) cref->CameraPosUpdate();
  });

  GameObject* top = Rect(canvas, "TopBar", {0.5f, 1.f}, {0.5f, 1.f}, {0.f, 0.f}, {480.f, 96.f});
  MakeButton(top, "Home", "ui_button_round_violet", {-186.f, -4.f}, {72.f, 72.f}, "icon_home", "", [] {
    if (auto* nav = ButtonActionController::Click) nav->HomeScene();
  });
  GameObject* plate = Rect(top, "WorldPlate", {0.5f, 0.5f}, {20.f, -4.f}, {250.f, 60.f});
  AddImage(plate, "ui_label_plate");
  Label(plate, "WorldName", "WORLD " + std::to_string(w), 26, {0.f, 2.f}, {230.f, 40.f}, kGold);

  // Creation order sets what covers what: the fade lies over the top bar, the popup comes after
  // the fade, and the loading panel is built last to cover everything.
  GameObject* fade = Stretch(canvas, "Fade");
  auto* blocker = fade->AddComponent<InputBlocker>();
  blocker->blocking = false;
  // The camera script and the loader share this one blocker, so a change by either is seen by
  // both.
  cm->fade = blocker;
  dl->fade = blocker;
  BuildPopup(canvas, cm);
  AddSettingMapPanel(canvas, top);
  ShellPopups::AddMapButtons(canvas, cm);
  BuildLoadingPanel(canvas, w, look, dl);
}

void RegisterWorldMaps() {
  // Only registers the builders; no map is built here. `w` is captured by value because the loop
  // variable is gone by the time a builder runs.
  for (int w = 1; w <= Worlds::kCount; ++w) SceneManager::Register(Worlds::SceneName(w), [w] { BuildWorldMap(w); });
}

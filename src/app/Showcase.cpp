/*
 * Builds a scene from the engine's parts: a camera with a backdrop, a canvas of controls and
 * sounds, a row of world-space jewels tied to a UI rectangle, and a hidden popup. Once Build has
 * made them, the scene runs from component updates and from callbacks of taps, toggles, clip
 * events and finished tweens. Those callbacks find the speakers and the popup through g_sfx,
 * g_music and g_popup, which each build fills anew. A tapped jewel plays "pop", whose events call
 * Burst and then Renew, and Renew plays "grow".
 */
#include "app/Showcase.h"

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Tween.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Synth.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/HitArea.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputBlocker.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace {

constexpr Color kGold = Color::Hex(0xffe7a3);
constexpr Color kLilac = Color::Hex(0xd9c8ff);
// Sparkle tints, one per jewel colour.
constexpr unsigned kJewelTints[7] = {0xff5a6e, 0x5ad1ff, 0x7dff8a, 0xffd84a, 0xc77dff, 0xff9a3c, 0xf2f2ff};

// ---- Sound --------------------------------------------------------------------------------

// Rendered on first use and kept for the run; clips never change once made.
std::shared_ptr<AudioClip> Sound(const std::string& name) {
  // The map is static, so clips outlast the scene and a rebuild reuses them. A new name gets an
  // empty slot, which the reference then fills in place.
  static std::map<std::string, std::shared_ptr<AudioClip>> cache;
  auto& clip = cache[name];
  if (!clip) clip = std::make_shared<AudioClip>(Synth::Render(name));
  return clip;
}

// Effects and music have separate sources so that each toggle can mute one without the other.
// BuildSpeakers sets both, and the callbacks skip their work when get() gives null.
Ref<AudioSource> g_sfx;
Ref<AudioSource> g_music;

void PlaySfx(const std::string& name) {
  if (AudioSource* s = g_sfx.get()) s->PlayOneShot(Sound(name));
}

// ---- Builders ------------------------------------------------------------------------------

GameObject* Ui(GameObject* parent, const std::string& name, Vector2 amin, Vector2 amax, Vector2 pivot, Vector2 pos,
               Vector2 size) {
  // The anchors are fractions of the parent. Where amin and amax agree, `size` is the full size;
  // where they differ, the rectangle stretches and `size` is added to the stretch, so -30 in a
  // parent 420 wide gives 390.
  GameObject* o = GameObject::Create(name, &parent->transform);
  o->AddComponent<RectTransform>()->Set(amin, amax, pivot, pos, size);
  return o;
}

// Centred in the parent.
GameObject* Ui(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size) {
  return Ui(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
}

// Fills the parent, inset by `inset` on every side.
GameObject* UiFill(GameObject* parent, const std::string& name, Vector2 inset = {}) {
  // Anchored to both corners, the rectangle has the parent's size, and the inset comes off twice:
  // {8.7, 7.4} in a bar of 290 by 34 leaves 272.6 by 19.2.
  return Ui(parent, name, {0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {}, {-2.f * inset.x, -2.f * inset.y});
}

// Raycasts are off unless asked for, so an icon laid over a button does not catch the tap meant
// for the button. Surfaces that must take input pass true.
Image* AddImage(GameObject* o, const std::string& sprite, Color color = Color::White(), bool raycast = false) {
  auto* im = o->AddComponent<Image>();
  im->sprite = sprite;
  im->color = color;
  im->raycastTarget = raycast;
  return im;
}

Text* AddText(GameObject* o, const std::string& text, int size, Color color = Color::White(), bool bold = false,
              int align = 0) {
  auto* t = o->AddComponent<Text>();
  t->text = text;
  t->fontSize = size;
  t->color = color;
  t->bold = bold;
  t->align = align;
  t->shadow = true;
  return t;
}

GameObject* Canvas_(const std::string& name, Canvas::Mode mode, int order) {
  GameObject* o = GameObject::Create(name);
  auto* c = o->AddComponent<Canvas>();
  c->mode = mode;
  c->sortingOrder = order;
  return o;
}

// ---- Behaviours of the showcase -------------------------------------------------------------

// Empties a fill over `period` real seconds, again and again, showing the seconds left.
class FillCycle : public Component {
 public:
  // Either one may be left unset: the time bar has an image and no label.
  Ref<Image> image;
  Ref<Text> label;
  float period = 4.f;

  void Update() override {
    // Unscaled time keeps the cycle going when game time is slowed or stopped.
    t_ += Time::unscaledDeltaTime;
    // With period 3 and t_ at 3.75, f is 0.25, so the fill stands at 0.75 and the label shows
    // ceil(2.25) = 3. As f stays below 1, the label goes from 1 back to the top without showing 0.
    // The period must be above zero.
    const float f = std::fmod(t_, period) / period;
    if (Image* im = image.get()) im->fillAmount = 1.f - f;
    if (Text* tx = label.get()) tx->text = std::to_string(static_cast<int>(std::ceil(period * (1.f - f))));
  }

 private:
  float t_ = 0.f;
};

// Keeps the jewel row under its UI anchor, one world unit a column, whatever the window.
class PinToUi : public Component {
 public:
  Ref<RectTransform> anchor;
  // Must equal the number of slots BuildJewels makes, or the row will not span the anchor.
  int columns = 7;

  // Repeated each frame because a resized window moves the anchor and changes the scale. Without
  // an anchor or a camera the row stays where it was.
  void LateUpdate() override {
    RectTransform* a = anchor.get();
    Camera* cam = Camera::main;
    if (!a || !cam) return;
    const Vector2 px = a->ScreenCenter();
    const Vector3 w = cam->ScreenToWorldPoint(Vector3(px.x, px.y, 0.f));
    transform->localPosition = {w.x, w.y, 0.f};
    Canvas* c = a->canvas();
    // rectSize is in canvas units, scaleFactor turns it into pixels and pixelsPerUnit turns those
    // into world units. An anchor 430 wide at scale 1 gives about 61.4 pixels a column; at 60
    // pixels a unit the row's scale is about 1.02.
    const float widthPx = a->rectSize().x * (c ? c->scaleFactor() : 1.f);
    const float unit = widthPx / static_cast<float>(columns) / cam->pixelsPerUnit();
    transform->localScale = {unit, unit, 1.f};
  }
};

// A jewel of the row: a tap pops it (a clip whose events burst it and bring the next colour).
class JewelPoke : public Component {
 public:
  // Both the index into kJewelTints and the number in the sprite's name, so it must stay within 0
  // to 6.
  int colour = 0;

  void OnPointerDown() override {
    // Taps during "pop" or "grow" are ignored, so a running burst cannot be restarted and the
    // colour moves on once per pop.
    auto* a = GetComponent<Animation>();
    if (a && !a->isPlaying()) a->Play("pop");
  }

  // Event of "pop" at its peak.
  void Burst() {
    PlaySfx("jewel_break");
    const Vector3 at = transform->position();
    // The world scale includes the row's, so the burst keeps its proportion to the jewel when the
    // window changes.
    const float scale = transform->lossyScale().x;
    Rng& rng = Random::Decor();
    for (int i = 0; i < 8; ++i) {
      GameObject* s = GameObject::Create("sparkle");
      // A sparkle has no parent, so the world position can serve as its local one, and it does not
      // shrink or turn with the gem.
      s->transform.localPosition = at;
      auto* sr = s->AddComponent<SpriteRenderer>();
      sr->sprite = "fx_particle_star";
      sr->color = Color::Hex(kJewelTints[colour]);
      const float size = scale * rng.Range(0.3f, 0.55f);
      sr->size = {size, size};
      sr->sortingLayer = "Effect";
      // Each sparkle gets its own eighth of the circle and lands up to 0.6 of a step into it: for
      // i = 2 the angle lies between 90 and 117 degrees.
      const float angle = (static_cast<float>(i) + rng.Range(0.f, 0.6f)) * Mathf::PI / 4.f;
      const float reach = scale * rng.Range(0.7f, 1.2f);
      auto* move = s->AddComponent<Tween>();
      move->prop = Tween::Prop::Position;
      move->from = at;
      move->to = at + Vector3(std::cos(angle) * reach, std::sin(angle) * reach, 0.f);
      move->duration = 0.5f;
      move->ease = Tween::Ease::OutQuad;
      // The end of the move destroys the sparkle. The fade below also takes 0.5 s, so the star has
      // faded out by then; change the two durations together.
      Ref<GameObject> self(s);
      move->PlayForward([self] { Destroy(self.get()); });
      auto* fade = s->AddComponent<Tween>();
      fade->prop = Tween::Prop::Alpha;
      // An alpha tween carries its value in the first component; the other two are left at zero.
      fade->from = {1.f, 0.f, 0.f};
      fade->to = {0.f, 0.f, 0.f};
      fade->duration = 0.5f;
      fade->ease = Tween::Ease::InQuad;
      fade->PlayForward();
    }
  }

  // Event of "pop" at its end: the next colour grows in.
  void Renew() {
    // "pop" has shrunk the gem to nothing by now, so the change of sprite is not seen, and "grow"
    // starts from the same zero scale. Colour 6 wraps round to 0.
    colour = (colour + 1) % 7;
    GetComponent<SpriteRenderer>()->sprite = "jewel_" + std::to_string(colour);
    GetComponent<Animation>()->Play("grow");
  }
};

// ---- Scene parts -----------------------------------------------------------------------------

void BuildWorld() {
  GameObject* cam = GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  cam->transform.localPosition = {0.f, 0.f, -10.f};
  auto* camera = cam->AddComponent<Camera>();
  camera->orthographicSize = 6.5f;
  camera->backgroundColor = Color::Hex(0x120b24);

  // The backdrop fills the camera's view: a camera-space canvas in the back layer.
  GameObject* back = Canvas_("Backdrop", Canvas::Mode::CameraSpace, 0);
  back->GetComponent<Canvas>()->sortingLayer = "Background";
  AddImage(UiFill(back, "Sky"), "bg_home");
}

void BuildJewels(RectTransform* anchor) {
  // Each jewel is two nested objects: the slot bobs in height while the gem inside it scales and
  // turns, so their clips do not write to the same transform. The row's own transform belongs to
  // PinToUi.
  GameObject* row = GameObject::Create("Jewels");
  auto* pin = row->AddComponent<PinToUi>();
  pin->anchor = anchor;
  for (int i = 0; i < 7; ++i) {
    GameObject* slot = GameObject::Create("slot" + std::to_string(i), &row->transform);
    // Offsets from -3 to 3 centre the seven columns on the anchor.
    slot->transform.localPosition = {static_cast<float>(i) - 3.f, 0.f, 0.f};
    // A gentle bob, each slot a little later than the one before.
    std::vector<Keyframe> keys;
    // Nine keys span 1.6 s, and key 8 is one full turn after key 0, so the loop closes without a
    // jump. The lag is a seventh of a turn, about 0.23 s a slot.
    for (int k = 0; k <= 8; ++k)
      keys.push_back({0.2f * static_cast<float>(k),
                      0.08f * std::sin(2.f * Mathf::PI * (static_cast<float>(k) / 8.f - static_cast<float>(i) / 7.f))});
    slot->AddComponent<Animation>()->AddClip(
        AnimationClip("bob").Curve("", AnimProperty::LocalPositionY, std::move(keys)).Looping());

    GameObject* gem = GameObject::Create("gem", &slot->transform);
    auto* sr = gem->AddComponent<SpriteRenderer>();
    sr->sprite = "jewel_" + std::to_string(i);
    sr->size = {0.9f, 0.9f};
    sr->sortingLayer = "Jewel";
    gem->AddComponent<HitArea>()->size = {0.9f, 0.9f};
    gem->AddComponent<JewelPoke>()->colour = i;
    auto* anim = gem->AddComponent<Animation>();
    // The gem's clips wait for a tap, whereas the bob on the slot is left to start by itself.
    anim->playAutomatically = false;
    // The event times follow the scale keys: Burst at the peak of 1.3, Renew when the scale
    // reaches 0. Move them together.
    anim->AddClip(AnimationClip("pop")
                      .Scale("", {{0.f, 1.f}, {0.1f, 1.3f}, {0.28f, 0.f}})
                      .Rotate("", {{0.f, 0.f}, {0.28f, 40.f}})
                      .Event(0.1f, &JewelPoke::Burst)
                      .Event(0.28f, &JewelPoke::Renew));
    anim->AddClip(AnimationClip("grow")
                      .Scale("", {{0.f, 0.f}, {0.2f, 1.12f}, {0.3f, 1.f}})
                      .Rotate("", {{0.f, -30.f}, {0.3f, 0.f}}));
  }
}

GameObject* BuildToggle(GameObject* panel, const std::string& name, Vector2 pos, const std::string& base,
                        const std::string& iconOn, const std::string& iconOff, const std::string& caption,
                        std::function<void(bool)> onChange) {
  GameObject* o = Ui(panel, name, pos, {64.f, 64.f});
  AddImage(o, base, Color::White(), true);
  auto* icon = AddImage(Ui(o, "Icon", {0.f, 0.f}, {36.f, 36.f}), iconOn);
  GameObject* lamp = Ui(o, "Lamp", {24.f, 24.f}, {22.f, 22.f});
  AddImage(lamp, "fx_mini_star");
  auto* t = o->AddComponent<Toggle>();
  t->isOn = true;
  // The toggle drives the lamp itself; the icon is changed by the listener below, so it was given
  // iconOn above to agree with isOn.
  t->graphic = lamp;
  Ref<Image> iconRef(icon);
  // The click is requested before onChange runs, so it comes ahead of the mute when the Sound
  // toggle is switched off.
  t->AddListener([iconRef, iconOn, iconOff, onChange](bool on) {
    PlaySfx("click");
    if (Image* im = iconRef.get()) im->sprite = on ? iconOn : iconOff;
    onChange(on);
  });
  AddText(Ui(panel, name + " caption", {pos.x, pos.y - 46.f}, {90.f, 22.f}), caption, 15, kLilac);
  return o;
}

// Handles that BuildPopup leaves for OpenPopup and ClosePopup. The root's active state is the only
// record of whether the popup is up, and it stays active until the closing tween has ended.
struct Popup {
  Ref<GameObject> root;
  Ref<Tween> shade, card;
  std::vector<Ref<Animator>> stars;
};
Popup g_popup;

void OpenPopup() {
  GameObject* root = g_popup.root.get();
  // An active root means the popup is open or still closing, and a call in either state is
  // ignored.
  if (!root || root->activeSelf()) return;
  // Goes first, so that the tweens and animators below are started on active objects.
  root->SetActive(true);
  if (Tween* t = g_popup.shade.get()) t->PlayForward();
  if (Tween* t = g_popup.card.get()) t->PlayForward();
  // Restarting at "wait" puts the stars back to scale 0, so their arrival plays again at each
  // opening.
  for (auto& s : g_popup.stars)
    if (Animator* a = s.get()) a->Play("wait");
}

void ClosePopup() {
  if (Tween* t = g_popup.shade.get()) t->PlayBackward();
  // The card's tween hides the root because it is the longer one, 0.38 s against 0.25 s for the
  // shade. A shade made slower than the card would be cut off before it had faded.
  if (Tween* t = g_popup.card.get())
    t->PlayBackward([] {
      if (GameObject* r = g_popup.root.get()) r->SetActive(false);
    });
}

void BuildPopup() {
  GameObject* root = Canvas_("Popup", Canvas::Mode::ScreenOverlay, 10);
  // Drops the handles of an earlier build; otherwise `stars` would grow by three entries each time
  // the scene is built.
  g_popup = Popup{};
  g_popup.root = root;

  GameObject* shade = UiFill(root, "Shade");
  // Begins at alpha 0, where its tween starts too, and takes the taps that miss the card.
  AddImage(shade, "", Color{0.02f, 0.f, 0.06f, 0.f}, true);
  shade->AddComponent<InputBlocker>();
  auto* st = shade->AddComponent<Tween>();
  st->prop = Tween::Prop::Alpha;
  st->children = false;
  st->from = {0.f, 0.f, 0.f};
  st->to = {0.62f, 0.f, 0.f};
  st->duration = 0.25f;
  st->ease = Tween::Ease::Linear;
  g_popup.shade = st;

  GameObject* card = Ui(root, "Card", {0.f, 10.f}, {380.f, 470.f});
  AddImage(card, "ui_panel", Color::White(), true);
  auto* ct = card->AddComponent<Tween>();
  ct->prop = Tween::Prop::Scale;
  ct->from = {0.55f, 0.55f, 1.f};
  ct->to = {1.f, 1.f, 1.f};
  ct->duration = 0.38f;
  // OutBack carries the card slightly past full size before it settles.
  ct->ease = Tween::Ease::OutBack;
  g_popup.card = ct;

  // Overlaps the card on purpose: it is 420 wide against 380, and its top is at 205 + 52.5 = 257.5
  // while the card ends at 235.
  GameObject* ribbon = Ui(card, "Ribbon", {0.f, 205.f}, {420.f, 105.f});
  AddImage(ribbon, "ui_ribbon");
  AddText(Ui(ribbon, "Caption", {0.f, -4.f}, {360.f, 50.f}), "Well played!", 32, Color::White(), true);

  for (int i = 0; i < 3; ++i) {
    // The stars stand at -100, 0 and 100, the middle one larger and 16 units higher.
    const float x = (static_cast<float>(i) - 1.f) * 100.f;
    const float size = i == 1 ? 112.f : 92.f;
    GameObject* star = Ui(card, "Star" + std::to_string(i), {x, i == 1 ? 78.f : 62.f}, {size, size});
    AddImage(star, "ui_star_full");
    // Zero from the start, so a star does not flash at full size before its animator first runs.
    star->transform.localScale = {0.f, 0.f, 1.f};
    auto* an = star->AddComponent<Animator>();
    // The waits are 0.3, 0.52 and 0.74 s, so the stars land one after another. "wait" holds scale
    // 0, "pop" brings the star to 1 and the looping "shine" goes on from 1; each state must begin
    // at the scale where the one before ended.
    const float delay = 0.3f + 0.22f * static_cast<float>(i);
    an->AddState("wait", AnimationClip("wait").Scale("", {{0.f, 0.f}, {delay, 0.f}}), "pop");
    an->AddState("pop",
                 AnimationClip("pop")
                     .Scale("", {{0.f, 0.f}, {0.2f, 1.3f}, {0.34f, 1.f}})
                     .Rotate("", {{0.f, -40.f}, {0.34f, 0.f}})
                     .Event(0.18f, [](GameObject&) { PlaySfx("star_arrival"); }),
                 "shine");
    an->AddState("shine", AnimationClip("shine")
                              .Rotate("", {{0.f, 0.f}, {0.8f, -5.f}, {2.4f, 5.f}, {3.2f, 0.f}})
                              .Scale("", {{0.f, 1.f}, {1.6f, 1.06f}, {3.2f, 1.f}})
                              .Looping());
    g_popup.stars.emplace_back(an);
  }

  AddText(Ui(card, "Body", {0.f, -45.f}, {320.f, 80.f}), "Every piece of the engine,\nin one place.", 22, kGold);

  GameObject* ok = Ui(card, "OK", {0.f, -150.f}, {190.f, 70.f});
  AddImage(ok, "ui_button_pill_gold", Color::White(), true);
  AddText(Ui(ok, "Label", {0.f, 3.f}, {170.f, 50.f}), "OK", 30, Color::White(), true);
  ok->AddComponent<Button>()->AddListener([] {
    PlaySfx("click");
    ClosePopup();
  });
  // Hidden once everything is in place; OpenPopup opens only a root it finds inactive.
  root->SetActive(false);
}

void BuildSoundList(GameObject* main) {
  AddText(Ui(main, "List caption", {0.5f, 0.f}, {0.5f, 0.f}, {0.5f, 0.f}, {0.f, 224.f}, {420.f, 28.f}),
          "Tap a sound, drag the list", 18, kGold);
  GameObject* view = Ui(main, "Sounds", {0.5f, 0.f}, {0.5f, 0.f}, {0.5f, 0.f}, {0.f, 18.f}, {420.f, 200.f});
  AddImage(view, "", Color{0.07f, 0.03f, 0.16f, 0.62f}, true);
  auto* scroll = view->AddComponent<ScrollRect>();

  const std::vector<std::string> names = Synth::SoundNames();
  const float rowH = 50.f;
  // The content hangs from the top and is as tall as its rows: ten names make 504 units behind a
  // view 200 high. The -11 and -30 leave room for the bar, so the content covers 4 to 394 of the
  // view's 420 and the bar 403 to 413.
  GameObject* content = Ui(view, "Content", {0.f, 1.f}, {1.f, 1.f}, {0.5f, 1.f}, {-11.f, -4.f},
                           {-30.f, rowH * static_cast<float>(names.size()) + 4.f});
  scroll->content = content->GetComponent<RectTransform>();
  // Matched to the sounds by position, so this list follows the order of SoundNames(). Names past
  // the tenth get "jewel_magic".
  const std::vector<std::string> icons = {"icon_info", "jewel_0", "icon_lock", "jewel_1", "ui_star_full",
                                          "icon_close", "jewel_star", "power_row", "power_column", "power_boom"};
  for (size_t i = 0; i < names.size(); ++i) {
    // Rows are 44 high on a step of 50, which leaves a gap of 6.
    GameObject* row = Ui(content, "Row " + names[i], {0.f, 1.f}, {1.f, 1.f}, {0.5f, 1.f},
                         {0.f, -rowH * static_cast<float>(i)}, {-8.f, rowH - 6.f});
    AddImage(row, "", Color{1.f, 1.f, 1.f, i % 2 ? 0.07f : 0.13f}, true);
    AddImage(Ui(row, "Icon", {0.f, 0.5f}, {0.f, 0.5f}, {0.f, 0.5f}, {10.f, 0.f}, {34.f, 34.f}),
             i < icons.size() ? icons[i] : "jewel_magic");
    // Only the caption loses its underscores: "jewel_break" reads "jewel break", while the button
    // below keeps the real name for PlaySfx.
    std::string shown = names[i];
    for (char& ch : shown)
      if (ch == '_') ch = ' ';
    AddText(Ui(row, "Name", {0.f, 0.f}, {1.f, 1.f}, {0.f, 0.5f}, {56.f, 0.f}, {-100.f, 0.f}), shown, 20,
            Color::White(), false, -1);
    AddText(Ui(row, "Note", {1.f, 0.5f}, {1.f, 0.5f}, {1.f, 0.5f}, {-12.f, 0.f}, {40.f, 40.f}), "\u266A", 24, kGold);
    const std::string name = names[i];
    // The name is captured by copy, because `names` is gone by the time a row is tapped.
    row->AddComponent<Button>()->AddListener([name] { PlaySfx(name); });
  }

  GameObject* track = Ui(view, "Bar", {1.f, 0.f}, {1.f, 1.f}, {1.f, 0.5f}, {-7.f, 0.f}, {10.f, -16.f});
  AddImage(track, "", Color{1.f, 1.f, 1.f, 0.12f}, true);
  auto* bar = track->AddComponent<Scrollbar>();
  // The handle starts by filling the whole track; the bar gets its rectangle below and is then
  // linked to the scroll view.
  GameObject* handle = UiFill(track, "Handle");
  AddImage(handle, "", Color{kGold.r, kGold.g, kGold.b, 0.85f});
  bar->handleRect = handle->GetComponent<RectTransform>();
  scroll->verticalScrollbar = bar;
}

void BuildUi() {
  GameObject* main = Canvas_("Main", Canvas::Mode::ScreenOverlay, 0);
  // Places a child at the top centre with y measured from the top edge, so -330 puts the controls
  // 330 units below it.
  auto top = [&](const std::string& name, float y, Vector2 size) {
    return Ui(main, name, {0.5f, 1.f}, {0.5f, 1.f}, {0.5f, 1.f}, {0.f, y}, size);
  };
  AddImage(top("Emblem", -18.f, {176.f, 137.f}), "ui_emblem");
  AddText(top("Title", -150.f, {460.f, 64.f}), "Lustrane", 54, kGold, true);
  AddText(top("Subtitle", -208.f, {460.f, 28.f}), "the engine, piece by piece - tap a jewel", 18, kLilac);
  // An empty rectangle that only reserves space. The jewels are world objects outside this canvas,
  // and PinToUi keeps them over it.
  GameObject* rowAnchor = top("Jewel row", -250.f, {430.f, 62.f});
  BuildJewels(rowAnchor->GetComponent<RectTransform>());

  GameObject* panel = top("Controls", -330.f, {440.f, 214.f});
  AddImage(panel, "ui_panel_wide", Color::White(), true);

  AddText(Ui(panel, "Bar caption", {-40.f, 72.f}, {300.f, 22.f}), "Horizontal fill", 15, kLilac);
  GameObject* timebar = Ui(panel, "Time bar", {-45.f, 40.f}, {290.f, 34.f});
  AddImage(timebar, "ui_timebar_frame");
  auto* fill = AddImage(UiFill(timebar, "Fill", {8.7f, 7.4f}), "ui_timebar_fill");
  fill->fillMethod = Image::FillMethod::Horizontal;
  auto* barCycle = timebar->AddComponent<FillCycle>();
  barCycle->image = fill;
  barCycle->period = 6.f;

  AddText(Ui(panel, "Clock caption", {140.f, 72.f}, {100.f, 22.f}), "Radial fill", 15, kLilac);
  GameObject* clock = Ui(panel, "Clock", {140.f, 36.f}, {56.f, 56.f});
  // The same sprite is drawn twice, faint here and at full strength in the sweep above it, so the
  // emptied part of the clock remains as a dim disc.
  AddImage(clock, "ui_button_round_violet", Color{1.f, 1.f, 1.f, 0.3f});
  auto* sweep = AddImage(UiFill(clock, "Sweep"), "ui_button_round_violet");
  sweep->fillMethod = Image::FillMethod::Radial360;
  sweep->fillOrigin = 2;
  // "3" agrees with the period set below; FillCycle replaces it at its first update.
  auto* secs = AddText(UiFill(clock, "Seconds"), "3", 26, Color::White(), true);
  auto* clockCycle = clock->AddComponent<FillCycle>();
  clockCycle->image = sweep;
  clockCycle->label = secs;
  clockCycle->period = 3.f;

  GameObject* play = Ui(panel, "Play", {-105.f, -38.f}, {184.f, 68.f});
  AddImage(play, "ui_button_pill_green", Color::White(), true);
  AddText(Ui(play, "Label", {0.f, 3.f}, {160.f, 50.f}), "Play", 30, Color::White(), true);
  play->AddComponent<Button>()->AddListener([] {
    PlaySfx("click");
    OpenPopup();
  });

  BuildToggle(panel, "Sound", {58.f, -32.f}, "ui_button_round_gold", "icon_sound_on", "icon_sound_off", "Sound",
              [](bool on) {
                if (AudioSource* s = g_sfx.get()) s->SetMute(!on);
              });
  BuildToggle(panel, "Music", {148.f, -32.f}, "ui_button_round_gold", "icon_music_on", "icon_music_off", "Music",
              [](bool on) {
                if (AudioSource* s = g_music.get()) s->SetMute(!on);
              });

  BuildSoundList(main);
}

void BuildSpeakers() {
  GameObject* o = GameObject::Create("Speakers");
  auto* sfx = o->AddComponent<AudioSource>();
  auto* music = o->AddComponent<AudioSource>();
  music->clip = Sound("music_menu");
  music->loop = true;
  music->volume = 0.55f;
  music->playOnAwake = true;
  g_sfx = sfx;
  g_music = music;
}

void Build() {
  // The buttons and toggles look up the speakers and the popup when they are tapped, not when they
  // are built, so BuildUi can run before BuildPopup.
  BuildSpeakers();
  BuildWorld();
  BuildUi();
  BuildPopup();
}

}  // namespace

void RegisterShowcase() { SceneManager::Register("Showcase", Build); }

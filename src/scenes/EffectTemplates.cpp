#include "scenes/EffectTemplates.h"

#include <cmath>

#include "board/glass.h"
#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Random.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/UiKit.h"

namespace {

// The defaults put a picture on the "Effect" layer at order 0; marks that belong on a jewel pass
// their own layer and order.
SpriteRenderer* Sprite(GameObject& o, const std::string& art, Vector2 size, const std::string& layer = "Effect", int order = 0) {
  auto* sr = o.AddComponent<SpriteRenderer>();
  sr->sprite = art;
  sr->size = size;
  sr->sortingLayer = layer;
  sr->sortingOrder = order;
  return sr;
}

// For a clip that belongs to this object alone, such as the particle star's random one; the player
// takes it over.
Animation* Clip(GameObject& o, AnimationClip clip, bool autoPlay = true) {
  auto* a = o.AddComponent<Animation>();
  a->playAutomatically = autoPlay;
  a->AddClip(std::move(clip));
  return a;
}

// A clip every instance of a template plays alike: built once with the template.
using SharedClip = std::shared_ptr<const AnimationClip>;
// Moves the clip's content out, so the caller's clip is spent afterwards and must have all its
// curves before this call.
SharedClip Share(AnimationClip& clip) { return std::make_shared<const AnimationClip>(std::move(clip)); }

Animation* Clip(GameObject& o, const SharedClip& clip) {
  auto* a = o.AddComponent<Animation>();
  a->AddSharedClip(clip);
  return a;
}

// A burst that grows and fades: the common look of flashes and breaks.
Template Burst(const std::string& name, const std::string& art, Vector2 size, float grow0, float grow1, float length,
               float spin = 0.f) {
  // With grow0 0.3, grow1 1.1 and length 0.5, the scale goes from 0.3 to 1.012 at 0.25 s and 1.1
  // at 0.5 s, while alpha stays 1 until 0.2 s and then falls to 0.
  AnimationClip c(name);
  c.Scale("", {{0.f, grow0}, {length * 0.5f, grow1 * 0.92f}, {length, grow1}})
      .Fade("", {{0.f, 1.f}, {length * 0.4f, 1.f}, {length, 0.f}});
  if (spin != 0.f) c.Rotate("", {{0.f, 0.f}, {length, spin}});
  const SharedClip clip = Share(c.Decor());
  return {name, [=](GameObject& o) {
            // Invisible until the clip's first key sets alpha to 1, so the picture does not show
            // at full size before it is posed.
            Sprite(o, art, size)->SetAlpha(0.f);
            Clip(o, clip);
          }};
}

// A mark that sits on a jewel's body and breathes.
Template Mark(const std::string& name, const std::string& art, float lo, float hi) {
  AnimationClip c(name);
  // The first and last keys are both `hi`, so the loop closes without a jump.
  c.Fade("", {{0.f, hi}, {0.6f, lo}, {1.2f, hi}}).Looping().Decor();
  const SharedClip clip = Share(c);
  return {name, [=](GameObject& o) {
            // Order 5 lies between the jewel's picture (0) and the cell's lock or ice (10) on the
            // same layer.
            Sprite(o, art, {1.f, 1.f}, "Jewel", 5);
            Clip(o, clip);
          }};
}

// A sprite that only flies (Ulti::MoveTo builds its clip).
Template Flyer(const std::string& name, const std::string& art, Vector2 size, Vector2 pivot = {0.5f, 0.5f}) {
  return {name, [=](GameObject& o) {
            // The pivot is a fraction of the size: the shot's 0.875 of 1.6 puts its origin 1.4
            // from one end and 0.2 from the other.
            Sprite(o, art, size)->pivot = pivot;
            o.AddComponent<Animation>()->playAutomatically = false;
          }};
}

Template ScorePopup() {
  // The value's rise and pop only show: nothing in it takes presses.
  AnimationClip c("Float");
  // The curves address the child by the name "Value", which must match the one created below.
  // Moving the child leaves the root's own position free for whoever places the popup.
  c.Curve("Value", AnimProperty::LocalPositionY, {{0.f, 0.f}, {0.5f, 34.f}})
      .Scale("Value", {{0.f, 0.5f}, {0.1f, 1.15f}, {0.2f, 1.f}})
      .Decor();
  const SharedClip clip = Share(c);
  return {"ScorePopup", [clip](GameObject& o) {
            auto* rt = o.AddComponent<RectTransform>();
            rt->sizeDelta = {96.f, 40.f};
            GameObject* value = UiKit::Rect(&o, "Value", {0.5f, 0.5f}, {0.f, 0.f}, {96.f, 40.f});
            UiKit::AddImage(value, "fx_score_backdrop");
            auto* t = value->AddComponent<Text>();
            t->fontSize = 26;
            t->bold = true;
            t->color = UiKit::kGold;
            t->shadow = true;
            Clip(o, clip);
          }};
}

Template FireArrow() {
  AnimationClip c("Fire");
  // Curve paths are the child names made below. The beam is 14 long and centred, so flames that
  // travel 7 each way reach its ends just as it has faded out, at 0.4 s.
  c.Fade("Beam", {{0.f, 0.f}, {0.06f, 1.f}, {0.25f, 0.9f}, {0.4f, 0.f}})
      .Curve("Beam", AnimProperty::LocalScaleY, {{0.f, 0.4f}, {0.08f, 1.2f}, {0.4f, 0.6f}})
      .Curve("Right", AnimProperty::LocalPositionX, {{0.f, 0.f}, {0.4f, 7.f}})
      .Curve("Left", AnimProperty::LocalPositionX, {{0.f, 0.f}, {0.4f, -7.f}})
      .Decor();
  const SharedClip clip = Share(c);
  return {"FireArrow", [clip](GameObject& o) {
            // The beam along the whole line, with a flame running out each way.
            GameObject* beam = GameObject::Create("Beam", &o.transform);
            Sprite(*beam, "fx_lightning", {14.f, 1.f})->SetAlpha(0.f);
            GameObject* right = GameObject::Create("Right", &o.transform);
            Sprite(*right, "fx_fire_arrow", {2.f, 0.5f}, "Effect", 1);
            GameObject* left = GameObject::Create("Left", &o.transform);
            // Turns the picture to face left; the position curve works in the parent's space, so
            // this turn does not reverse its -7.
            left->transform.localRotationZ = 180.f;
            Sprite(*left, "fx_fire_arrow", {2.f, 0.5f}, "Effect", 1);
            Clip(o, clip);
          }};
}

Template WinStar() {
  return {"WinStar", [](GameObject& o) {
            auto* a = o.AddComponent<Animation>();
            // The player gets no clip here, so there is nothing to start by itself; the picture
            // sits on a child below it.
            a->playAutomatically = false;
            GameObject* star = GameObject::Create("Star", &o.transform);
            Sprite(*star, "fx_win_star", {1.5f, 1.5f}, "Effect", 3);
          }};
}

// One of the particle star's six stars, drawn from the decoration generator.
struct StarDraw { float size, ang, dist, turn; };
// Four draws in a fixed order: changing their count or order shifts each later number from the
// same generator. Stars stand 60 degrees apart, give or take 21.6 (0.06 of a turn), so they keep
// their order around the circle.
StarDraw DrawStar(Rng& rng, int i) {
  StarDraw d;
  d.size = rng.Range(0.25f, 0.5f);
  d.ang = (i / 6.f + rng.Range(-0.06f, 0.06f)) * 2.f * Mathf::PI;
  d.dist = rng.Range(0.5f, 0.95f);
  d.turn = rng.Range(-180.f, 180.f);
  return d;
}

Template ParticleStar() {
  return {"ParticleStar", [](GameObject& o) {
            AnimationClip c("Sparkle");
            Rng& rng = Random::Decor();
            // Unseen, nothing shows the stars: they are not built and the clip poses nothing;
            // one curve keeps its length, the draws stay the same.
            const bool unseen = AnimationClip::decorUnseen();
            for (int i = 0; i < 6; ++i) {
              const StarDraw d = DrawStar(rng, i);
              // Skipped only after the draw, so the generator advances equally whether or not the
              // stars are built.
              if (unseen) continue;
              std::string n = std::to_string(i);
              n.insert(n.begin(), 'S');
              GameObject* s = GameObject::Create(n, &o.transform);
              Sprite(*s, "fx_particle_star", {d.size, d.size}, "Effect", 2);
              // Each star flies out along its angle until 0.7 s, then sinks by 0.5: one sent
              // straight up by 0.8 ends at 0.3 at 1.5 s.
              c.Curve(n, AnimProperty::LocalPositionX, {{0.f, 0.f}, {0.7f, std::cos(d.ang) * d.dist}})
                  .Curve(n, AnimProperty::LocalPositionY,
                         {{0.f, 0.f}, {0.7f, std::sin(d.ang) * d.dist}, {1.5f, std::sin(d.ang) * d.dist - 0.5f}})
                  .Fade(n, {{0.f, 1.f}, {0.5f, 0.9f}, {1.2f, 0.f}})
                  .Rotate(n, {{0.f, 0.f}, {1.2f, d.turn}});
            }
            // 1.5 s is the last key of the full clip's longest curve, the vertical one.
            if (unseen) c.Curve("S0", AnimProperty::LocalPositionY, {{0.f, 0.f}, {1.5f, 0.f}});
            Clip(o, std::move(c.Decor()));
          }};
}

}  // namespace

std::vector<Template> MakeEffectTemplates() {
  // The size must cover the highest index, 14; entry 3 stays a default Template.
  std::vector<Template> t(15);
  t[0] = Burst("CrashFlash", "fx_crash", {1.f, 1.f}, 0.6f, 1.35f, 0.32f);
  t[1] = Burst("Explosion", "fx_explosion", {3.f, 3.f}, 0.3f, 1.1f, 0.5f, 25.f);
  t[2] = Mark("BombGlow", "power_boom", 0.65f, 1.f);
  // 3 is not used.
  t[4] = ScorePopup();
  t[5] = Mark("Lightning", "power_row", 0.7f, 1.f);
  t[6] = FireArrow();
  t[7] = Mark("ClockMark", "power_time", 0.8f, 1.f);
  t[8] = WinStar();
  t[9] = Burst("IceBreak", "fx_ice_shards", {1.2f, 1.2f}, 0.8f, 1.5f, 0.5f, 20.f);
  t[10] = Burst("LockBreak", "fx_lock_pieces", {1.2f, 1.2f}, 0.9f, 1.4f, 0.5f, -30.f);
  t[11] = Flyer("Shot", "fx_shot", {1.6f, 0.4f}, {0.875f, 0.5f});
  t[12] = Flyer("MiniStar", "fx_mini_star", {0.4f, 0.4f});
  t[13] = ParticleStar();
  t[14] = Flyer("FlyingClock", "fx_flying_clock", {0.7f, 0.7f});
  return t;
}

std::vector<std::function<void()>> MakeUnseenEffects() {
  std::vector<std::function<void()>> t(15);
  // Not the same as an empty entry: this one can be called and does nothing.
  t[4] = [] {};
  t[12] = [] {};
  t[13] = [] {
    Rng& rng = Random::Decor();
    // The results are dropped; the calls only move the generator on as building the six stars
    // would.
    for (int i = 0; i < 6; ++i) DrawStar(rng, i);
  };
  return t;
}

GameObject* MakeRedGlass(GameObject* canvas) {
  GameObject* o = UiKit::Stretch(canvas, "RedGlass");
  Image* im = UiKit::AddImage(o, "fx_red_glass");
  im->color.a = 0.f;
  auto* anim = o->AddComponent<Animator>();
  AnimationClip c("Flash");
  // The event comes after the last fade key at 0.3 s, so the image is clear again before the
  // animator is switched off.
  c.Fade("", {{0.f, 0.f}, {0.07f, 0.55f}, {0.3f, 0.f}}).Event(0.32f, &glass::DisableAnimator);
  anim->AddState("Flash", std::move(c));
  // Starts switched off, so the flash does not play on creation; `glass` receives the animator it
  // controls.
  anim->SetEnabled(false);
  o->AddComponent<glass>()->amin = anim;
  return o;
}

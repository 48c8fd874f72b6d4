#include "scenes/BoardTemplates.h"

#include <memory>

#include "board/CellObj.h"
#include "board/JewelObj.h"
#include "platform/anim/Animation.h"
#include "platform/render/HitArea.h"
#include "platform/render/SpriteRenderer.h"

namespace {
SpriteRenderer* AddSprite(GameObject& o, const std::string& sprite, const std::string& layer, int order,
                          Vector2 size = {1.f, 1.f}) {
  auto* r = o.AddComponent<SpriteRenderer>();
  r->sprite = sprite;
  r->sortingLayer = layer;
  r->sortingOrder = order;
  r->size = size;
  return r;
}

// A cell flexes as a layer comes off; the sprite changes at the bottom of the dip.
AnimationClip CellChangeClip() {
  AnimationClip c("CellChangeSprite");
  c.Scale("", {{0.f, 1.f}, {0.12f, 0.78f}, {0.22f, 1.06f}, {0.3f, 1.f}});
  c.Event(0.12f, &CellObj::SetSpriteEvent);
  return c;
}

// The body's looks: its scale, turn, place and alpha only show (nothing in play reads them, and
// the hit area sits on the jewel's root), so they are decor. Every jewel holds the same ones.
Animation::ClipSet BuildLookClips() {
  Animation::ClipSet out;
  auto add = [&](AnimationClip& c) { out.push_back(std::make_shared<const AnimationClip>(std::move(c.Decor()))); };
  // A landing squash: wide and low, then back.
  AnimationClip bounce("bounce");
  bounce.Curve("", AnimProperty::LocalScaleX, {{0.f, 1.f}, {0.07f, 1.12f}, {0.16f, 0.96f}, {0.24f, 1.f}});
  bounce.Curve("", AnimProperty::LocalScaleY, {{0.f, 1.f}, {0.07f, 0.84f}, {0.16f, 1.05f}, {0.24f, 1.f}});
  add(bounce);

  AnimationClip disable("Disable");
  disable.Fade("", {{0.f, 1.f}, {0.3f, 0.35f}});
  disable.Scale("", {{0.f, 1.f}, {0.3f, 0.82f}});
  add(disable);

  AnimationClip enable("Enable");
  enable.Fade("", {{0.f, 1.f}, {0.35f, 1.f}});
  enable.Scale("", {{0.f, 0.f}, {0.22f, 1.12f}, {0.35f, 1.f}});
  add(enable);

  // The hint wiggles until stopped; its first moment shows the arrow towards the partner.
  AnimationClip hint("New_Suggesttion");
  hint.Rotate("", {{0.f, 0.f}, {0.12f, 14.f}, {0.36f, -14.f}, {0.48f, 0.f}, {1.0f, 0.f}});
  hint.Scale("", {{0.f, 1.f}, {0.24f, 1.12f}, {0.48f, 1.f}, {1.0f, 1.f}});
  hint.Event(0.f, [](GameObject& body) {
    if (body.parent_)
      if (auto* j = body.parent_->GetComponent<JewelObj>()) j->ShowHintArrow();
  });
  hint.Looping(true);
  add(hint);

  // The refused swap: a short push towards the other jewel and back.
  struct Dir { const char* name; Vector3 to; };
  const Dir dirs[] = {{"MoveBack_Up", {0.f, 0.22f, 0.f}},
                      {"MoveBack_Down", {0.f, -0.22f, 0.f}},
                      {"MoveBack_Left", {-0.22f, 0.f, 0.f}},
                      {"MoveBack_Right", {0.22f, 0.f, 0.f}}};
  for (const Dir& d : dirs) {
    AnimationClip c(d.name);
    c.Curve("", AnimProperty::LocalPositionX, {{0.f, 0.f}, {0.1f, d.to.x}, {0.25f, 0.f}});
    c.Curve("", AnimProperty::LocalPositionY, {{0.f, 0.f}, {0.1f, d.to.y}, {0.25f, 0.f}});
    add(c);
  }
  return out;
}

void AddLookClips(Animation& a) {
  // Held, not copied, by every body; never destroyed, as jewels left at exit still point at it.
  static const auto* clips = new Animation::ClipSet(BuildLookClips());
  a.UseClipSet(*clips);
}

// The hint arrows go after the body, as the jewel's only other children; built inactive.
void BuildHintArrows(JewelObj& j) {
  // Awake waits until an arrow is first shown, as it did when jewels were built with them.
  ConstructionScope scope;
  GameObject& o = *j.gameObject;
  j.m_arrObjArrow.reserve(4);
  struct Arrow { const char* name; Vector3 at; float turn; };
  const Arrow arrows[] = {{"ArrowUp", {0.f, 0.55f, 0.f}, 0.f},
                          {"ArrowDown", {0.f, -0.55f, 0.f}, 180.f},
                          {"ArrowRight", {0.55f, 0.f, 0.f}, -90.f},
                          {"ArrowLeft", {-0.55f, 0.f, 0.f}, 90.f}};
  for (const Arrow& a : arrows) {
    GameObject* arrow = GameObject::Create(a.name, &o.transform);
    arrow->transform.localPosition = a.at;
    arrow->transform.localRotationZ = a.turn;
    AddSprite(*arrow, "hint_arrow", "Effect", 5, {0.5f, 0.5f});
    arrow->SetActive(false);
    j.m_arrObjArrow.emplace_back(arrow);
  }
}

// Every jewel kind: JewelObj and hit area on the root, the picture on the first child.
void BuildJewel(GameObject& o, const std::string& sprite, int type, int power) {
  auto* j = o.AddComponent<JewelObj>();
  j->jewel.JewelType = type;
  j->jewel.JewelPower = power;
  auto* hit = o.AddComponent<HitArea>();
  hit->size = {0.96f, 0.96f};
  auto* move = o.AddComponent<Animation>();
  move->playAutomatically = false;

  GameObject* body = GameObject::Create("Body", &o.transform);
  j->render = AddSprite(*body, sprite, "Jewel", 0, {0.92f, 0.92f});
  auto* look = body->AddComponent<Animation>();
  look->playAutomatically = false;
  AddLookClips(*look);

  j->buildArrows = &BuildHintArrows;
}

Template Piece(const char* name, const char* sprite, Vector2 size, Vector3 offset, int order) {
  return Template{name, [=](GameObject& o) {
                    o.transform.localPosition = offset;
                    AddSprite(o, sprite, "Board", order, size);
                  }};
}
}  // namespace

namespace BoardTemplates {

Template Cell() {
  return Template{"Cell", [](GameObject& o) {
                    AddSprite(o, "", "Board", 0);
                    auto* anim = o.AddComponent<Animation>();
                    anim->playAutomatically = false;
                    // Every cell holds the same clip: built once, not per cell.
                    static const auto clip = std::make_shared<const AnimationClip>(CellChangeClip());
                    anim->AddSharedClip(clip);
                    o.AddComponent<CellObj>();
                    // Lock and ice are drawn in front of the jewel on the cell.
                    GameObject* effect = GameObject::Create("Effect", &o.transform);
                    AddSprite(*effect, "", "Jewel", 10);
                  }};
}

Template Jewel() {
  return Template{"Jewel", [](GameObject& o) { BuildJewel(o, "jewel_0", 0, 0); }};
}

Template Magic() {
  return Template{"JewelMagic", [](GameObject& o) { BuildJewel(o, "jewel_magic", 8, 8); }};
}

Template Star() {
  return Template{"JewelStar", [](GameObject& o) { BuildJewel(o, "jewel_star", Jewel::TYPE_STAR, 0); }};
}

std::array<Template, 4> Borders() {
  // A little longer than a cell, so neighbouring pieces overlap instead of leaving seams.
  const Vector2 h{1.04f, 0.25f}, v{0.25f, 1.04f};
  return {Piece("EdgeBottom", "edge_bottom", h, {0.f, -0.625f, 0.f}, 2),
          Piece("EdgeTop", "edge_top", h, {0.f, 0.625f, 0.f}, 2),
          Piece("EdgeLeft", "edge_left", v, {-0.625f, 0.f, 0.f}, 2),
          Piece("EdgeRight", "edge_right", v, {0.625f, 0.f, 0.f}, 2)};
}

std::array<Template, 8> Corners() {
  const Vector2 s{0.25f, 0.25f};
  return {Piece("CornerOutTL", "corner_outer_tl", s, {-0.625f, 0.625f, 0.f}, 3),
          Piece("CornerOutTR", "corner_outer_tr", s, {0.625f, 0.625f, 0.f}, 3),
          Piece("CornerOutBL", "corner_outer_bl", s, {-0.625f, -0.625f, 0.f}, 3),
          Piece("CornerOutBR", "corner_outer_br", s, {0.625f, -0.625f, 0.f}, 3),
          Piece("CornerInTL", "corner_inner_tl", s, {0.625f, 0.375f, 0.f}, 3),
          Piece("CornerInTR", "corner_inner_tr", s, {0.375f, 0.375f, 0.f}, 3),
          Piece("CornerInBL", "corner_inner_bl", s, {0.625f, 0.625f, 0.f}, 3),
          Piece("CornerInBR", "corner_inner_br", s, {0.375f, 0.625f, 0.f}, 3)};
}

std::vector<std::string> CellSprites() { return {"cell_0", "cell_1", "cell_2", "cell_3", "cell_4", "cell_5"}; }

std::vector<std::string> JewelSprites() {
  return {"jewel_0", "jewel_1", "jewel_2", "jewel_3", "jewel_4", "jewel_5", "jewel_6"};
}

}  // namespace BoardTemplates

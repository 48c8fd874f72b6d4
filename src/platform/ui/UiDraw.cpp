/*
 * Collect lays out each root canvas, picks one layer, order and depth for it, then walks its
 * objects parent first and submits a command for each image or text worth drawing. The walk
 * carries the clip rectangle down the tree, narrowing it at scroll areas. Fill converts boxes from
 * y-up screen space to the y-down space of the commands.
 */
#include "platform/ui/UiDraw.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

namespace UiDraw {

namespace {
using UiGeometry::Rect;
using UiGeometry::ScreenBox;
using Visitor = std::function<void(GameObject&, bool, const Rect&)>;

void WalkObject(GameObject& obj, Canvas& canvas, bool clipped, const Rect& clip, const Visitor& visit) {
  // Returning here skips the whole subtree, not just this object.
  if (!obj.activeInHierarchy() || obj.destroyPending()) return;
  // Visited before the clip is narrowed: a scroll area is drawn with the clip it inherits, and its
  // viewport limits only its children.
  visit(obj, clipped, clip);
  bool childClipped = clipped;
  Rect childClip = clip;
  if (auto* sr = obj.GetComponent<ScrollRect>(); sr && sr->clip && sr->enabled())
    if (auto* rt = obj.GetComponent<RectTransform>()) {
      const Rect view = UiGeometry::Bounds(UiGeometry::BoxOf(*rt, canvas));
      // Nested viewports leave only their overlap: y 0 to 100 inside y 50 to 200 clips to 50 to
      // 100.
      childClip = clipped ? clip.Intersect(view) : view;
      childClipped = true;
    }
  for (size_t i = 0; i < obj.children_.size(); ++i) WalkObject(*obj.children_[i], canvas, childClipped, childClip, visit);
}

Color Times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

struct Target {
  std::string layer;
  int order;
  float z;
};

void Fill(DrawCommand& cmd, const ScreenBox& b, bool clipped, const Rect& clip) {
  cmd.x = b.center.x - b.w * 0.5f;
  // From a centre with y up to a top edge with y down: on a screen 1000 high, centre 700 and
  // height 100 give 1000 - 700 - 50 = 250.
  cmd.y = static_cast<float>(Screen::height) - b.center.y - b.h * 0.5f;
  cmd.w = b.w;
  cmd.h = b.h;
  cmd.rotation = b.rotation;
  if (clipped) {
    cmd.clip = true;
    cmd.clipX = clip.x0;
    cmd.clipY = static_cast<float>(Screen::height) - clip.y1;
    cmd.clipW = clip.x1 - clip.x0;
    cmd.clipH = clip.y1 - clip.y0;
  }
}

void EmitImage(const Image& im, const GameObject& obj, const ScreenBox& box, bool clipped, const Rect& clip, const Target& t) {
  Color col = Times(im.color, im.tint);
  if (col.a <= 0.f) return;
  if (im.fillMethod != Image::FillMethod::None && im.fillAmount <= 0.f) return;
  ScreenBox b = box;
  // Shrinks to a square of the shorter side around the same centre: 200 by 80 becomes 80 by 80.
  if (im.preserveAspect) b.w = b.h = std::min(b.w, b.h);
  if (b.w <= 0.f || b.h <= 0.f) return;
  DrawCommand cmd;
  cmd.kind = im.sprite.empty() ? DrawCommand::Kind::Fill : DrawCommand::Kind::Sprite;
  cmd.sprite = im.sprite;
  cmd.object = obj.name;
  cmd.color = col;
  cmd.fillMethod = static_cast<int>(im.fillMethod);
  cmd.fillAmount = Mathf::Clamp01(im.fillAmount);
  cmd.fillOrigin = im.fillOrigin;
  cmd.fillClockwise = im.fillClockwise;
  cmd.layer = t.layer;
  Fill(cmd, b, clipped, clip);
  Renderer::Submit(std::move(cmd), t.order, t.z);
}

void EmitText(const Text& tx, const GameObject& obj, const ScreenBox& b, bool clipped, const Rect& clip, const Target& t) {
  if (tx.text.empty() || tx.color.a <= 0.f) return;
  int px = static_cast<int>(std::lround(static_cast<float>(tx.fontSize) * b.pxPerUnit));
  if (px < 1) return;
  DrawCommand cmd;
  cmd.kind = DrawCommand::Kind::Text;
  if (tx.wrap || tx.bestFit) {
    // The fit works in pixels, so the minimum is scaled like px, and kept at 1 or more when a
    // small scale rounds it to 0.
    const int minPx = std::max(1, static_cast<int>(std::lround(static_cast<float>(tx.minFontSize) * b.pxPerUnit)));
    Text::Fitted f = tx.FitTo(b.w, b.h, px, minPx);
    cmd.text = std::move(f.text);
    px = f.px;
  } else {
    cmd.text = tx.text;
  }
  cmd.object = obj.name;
  cmd.fontPx = px;
  cmd.bold = tx.bold;
  cmd.align = tx.align;
  cmd.layer = t.layer;
  Fill(cmd, b, clipped, clip);
  if (tx.shadow && tx.shadowColor.a > 0.f) {
    // Copied after Fill to share the text's box and clip, and submitted ahead of the text at the
    // same order and depth so that it lies underneath.
    DrawCommand sh = cmd;
    // Grows with the font but stays at least one pixel: 50 px shifts by 3, 10 px by 1.
    const float off = std::max(1.f, std::round(px * 0.06f));
    sh.x += off;
    sh.y += off;
    sh.color = tx.shadowColor;
    // Fades along with the text: shadow alpha 0.45 under text alpha 0.5 becomes 0.225.
    sh.color.a *= tx.color.a;
    sh.object = obj.name + " (shadow)";
    Renderer::Submit(std::move(sh), t.order, t.z);
  }
  cmd.color = tx.color;
  Renderer::Submit(std::move(cmd), t.order, t.z);
}
}  // namespace

void Walk(Canvas& canvas, const Visitor& visit) {
  // The empty rectangle is ignored as long as clipped is false.
  WalkObject(*canvas.gameObject, canvas, false, Rect{}, visit);
}

void Collect() {
  for (Canvas* canvas : Canvas::RootsInDrawOrder()) {
    canvas->LayoutTree();
    Target t;
    if (canvas->usesCamera()) {
      t = {canvas->sortingLayer, canvas->sortingOrder, canvas->transform->position().z};
    } else {
      // Overlays go over everything the world draws, in their own order.
      t = {"Top", 1000000 + canvas->sortingOrder, 0.f};
    }
    const Rect screen{0.f, 0.f, static_cast<float>(Screen::width), static_cast<float>(Screen::height)};
    Walk(*canvas, [&](GameObject& obj, bool clipped, const Rect& clip) {
      auto* rt = obj.GetComponent<RectTransform>();
      if (!rt) return;
      const ScreenBox box = UiGeometry::BoxOf(*rt, *canvas);
      const Rect bounds = UiGeometry::Bounds(box);
      // Nothing of it on screen or in its viewport: not drawn at all.
      if (!bounds.Overlaps(screen) || (clipped && !bounds.Overlaps(clip))) return;
      for (auto& c : obj.components()) {
        // Skips just this component; the object's other parts and its children are still drawn.
        if (!c->enabled() || c->destroyPending_) continue;
        if (auto* im = dynamic_cast<Image*>(c.get()))
          EmitImage(*im, obj, box, clipped, clip, t);
        else if (auto* tx = dynamic_cast<Text*>(c.get()))
          EmitText(*tx, obj, box, clipped, clip, t);
      }
    });
  }
}

}  // namespace UiDraw

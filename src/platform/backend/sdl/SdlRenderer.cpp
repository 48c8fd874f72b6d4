#include "platform/backend/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>

namespace {
Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(Mathf::Clamp01(v) * 255.f)); }
SDL_Color ToSdl(Color c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }

// The part of the box a horizontal or vertical fill shows, as fractions (y down).
struct Crop {
  float x0 = 0.f, y0 = 0.f, x1 = 1.f, y1 = 1.f;
};
Crop FillCrop(const DrawCommand& c) {
  Crop k;
  float a = Mathf::Clamp01(c.fillAmount);
  if (c.fillMethod == 1) {
    if (c.fillOrigin == 1) k.x0 = 1.f - a; else k.x1 = a;
  } else if (c.fillMethod == 2) {
    if (c.fillOrigin == 1) k.y1 = a; else k.y0 = 1.f - a;  // origin 0 is the bottom
  }
  return k;
}

SDL_RendererFlip Flip(const DrawCommand& c) {
  int f = SDL_FLIP_NONE;
  if (c.flipX) f |= SDL_FLIP_HORIZONTAL;
  if (c.flipY) f |= SDL_FLIP_VERTICAL;
  return static_cast<SDL_RendererFlip>(f);
}
}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer), art_(renderer), text_(renderer) {}

void SdlRenderer::Present(const std::vector<DrawCommand>& list, Color clear) {
  // Nothing changed on a window: the screen still shows it, drawing again only costs.
  if (present && valid_ && clear == shownClear_ && list == shown_) {
    drewLast_ = false;
    return;
  }
  drewLast_ = true;
  if (present) {
    shown_ = list;
    shownClear_ = clear;
    valid_ = true;
  }
  if (SDL_GetRendererOutputSize(renderer_, &outW_, &outH_) != 0) outW_ = outH_ = 0;
  art_.SetBudget(artBudget ? artBudget : ArtCache::BudgetFor(outW_, outH_));
  art_.BeginFrame();
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_Color cc = ToSdl(clear);
  SDL_SetRenderDrawColor(renderer_, cc.r, cc.g, cc.b, 255);
  SDL_RenderClear(renderer_);
  Draw(list);
  if (present) SDL_RenderPresent(renderer_);
}

void SdlRenderer::Draw(const std::vector<DrawCommand>& list) {
  // The clip box changes only where a scroll area's content starts or ends.
  bool clipping = false;
  SDL_Rect current{};
  for (const DrawCommand& c : list) {
    if (c.color.a <= 0.f || c.w <= 0.f || c.h <= 0.f) continue;
    if (c.fillMethod != 0 && c.fillAmount <= 0.f) continue;
    if (c.clip) {
      SDL_Rect r{static_cast<int>(std::floor(c.clipX)), static_cast<int>(std::floor(c.clipY)), 0, 0};
      r.w = static_cast<int>(std::ceil(c.clipX + c.clipW)) - r.x;
      r.h = static_cast<int>(std::ceil(c.clipY + c.clipH)) - r.y;
      if (r.w <= 0 || r.h <= 0) continue;
      // Wholly outside its viewport (rotation aside): nothing to draw.
      float reach = c.rotation == 0.f ? 0.f : 0.5f * std::max(c.w, c.h);
      if (c.x + c.w + reach < r.x || c.y + c.h + reach < r.y || c.x - reach > r.x + r.w || c.y - reach > r.y + r.h)
        continue;
      if (!clipping || !SDL_RectEquals(&r, &current)) {
        SDL_RenderSetClipRect(renderer_, &r);
        current = r;
        clipping = true;
      }
    } else if (clipping) {
      SDL_RenderSetClipRect(renderer_, nullptr);
      clipping = false;
    }
    switch (c.kind) {
      case DrawCommand::Kind::Sprite: DrawSprite(c); break;
      case DrawCommand::Kind::Text: DrawText(c); break;
      case DrawCommand::Kind::Fill: DrawFill(c); break;
    }
  }
  if (clipping) SDL_RenderSetClipRect(renderer_, nullptr);
}

Vector2 SdlRenderer::MeasureText(const std::string& text, int fontPx, bool bold) { return text_.Measure(text, fontPx, bold); }

ArtCache::Crop SdlRenderer::ShownPart(const DrawCommand& c) const {
  // Only plain, upright boxes over twice the screen's size, less than half of which shows, are
  // cut. Anything screen-sized keeps one whole texture however it moves (the map's ground
  // tiles scroll through every part of themselves).
  ArtCache::Crop whole;
  if (c.rotation != 0.f || c.flipX || c.flipY || c.fillMethod != 0 || outW_ <= 0 || outH_ <= 0) return whole;
  if (c.w * c.h <= 2.f * static_cast<float>(outW_) * static_cast<float>(outH_)) return whole;
  float vx0 = 0.f, vy0 = 0.f, vx1 = static_cast<float>(outW_), vy1 = static_cast<float>(outH_);
  if (c.clip) {
    vx0 = std::max(vx0, c.clipX);
    vy0 = std::max(vy0, c.clipY);
    vx1 = std::min(vx1, c.clipX + c.clipW);
    vy1 = std::min(vy1, c.clipY + c.clipH);
  }
  vx0 = std::max(vx0, c.x);
  vy0 = std::max(vy0, c.y);
  vx1 = std::min(vx1, c.x + c.w);
  vy1 = std::min(vy1, c.y + c.h);
  if (vx1 <= vx0 || vy1 <= vy0) return whole;
  if ((vx1 - vx0) * (vy1 - vy0) > 0.5f * c.w * c.h) return whole;
  const float n = static_cast<float>(ArtCache::kCropSteps);
  return ArtCache::Crop{static_cast<int>(std::floor((vx0 - c.x) / c.w * n)), static_cast<int>(std::floor((vy0 - c.y) / c.h * n)),
                        static_cast<int>(std::ceil((vx1 - c.x) / c.w * n)), static_cast<int>(std::ceil((vy1 - c.y) / c.h * n))};
}

void SdlRenderer::DrawSprite(const DrawCommand& c) {
  if (c.sprite.empty()) return DrawFill(c);
  const ArtCache::Art* art = art_.Get(c.sprite, c.w, c.h, ShownPart(c));
  if (!art) return art_.IsPlain(c.sprite) ? DrawFill(c) : void();
  SDL_Color col = ToSdl(c.color);
  SDL_SetTextureColorMod(art->texture, col.r, col.g, col.b);
  SDL_SetTextureAlphaMod(art->texture, col.a);
  if (!art->crop.whole()) {
    // The texture covers only its part of the box.
    const float n = static_cast<float>(ArtCache::kCropSteps);
    const ArtCache::Crop& k = art->crop;
    SDL_FRect dst{c.x + k.x0 / n * c.w, c.y + k.y0 / n * c.h, (k.x1 - k.x0) / n * c.w, (k.y1 - k.y0) / n * c.h};
    SDL_RenderCopyF(renderer_, art->texture, nullptr, &dst);
    return;
  }
  if (c.fillMethod == 3) return DrawRadial(c, art->texture);
  Crop k = FillCrop(c);
  // Flipped art shows the mirrored part of the texture in the same screen crop.
  float sx0 = c.flipX ? 1.f - k.x1 : k.x0, sx1 = c.flipX ? 1.f - k.x0 : k.x1;
  float sy0 = c.flipY ? 1.f - k.y1 : k.y0, sy1 = c.flipY ? 1.f - k.y0 : k.y1;
  SDL_Rect src{static_cast<int>(std::lround(sx0 * art->w)), static_cast<int>(std::lround(sy0 * art->h)), 0, 0};
  src.w = static_cast<int>(std::lround(sx1 * art->w)) - src.x;
  src.h = static_cast<int>(std::lround(sy1 * art->h)) - src.y;
  if (src.w <= 0 || src.h <= 0) return;
  SDL_FRect dst{c.x + k.x0 * c.w, c.y + k.y0 * c.h, (k.x1 - k.x0) * c.w, (k.y1 - k.y0) * c.h};
  // Rotate about the full box's centre, wherever the crop left the shown part.
  SDL_FPoint centre{c.x + c.w * 0.5f - dst.x, c.y + c.h * 0.5f - dst.y};
  if (c.rotation == 0.f && !c.flipX && !c.flipY)
    SDL_RenderCopyF(renderer_, art->texture, &src, &dst);  // the common case takes the plain path
  else
    SDL_RenderCopyExF(renderer_, art->texture, &src, &dst, -c.rotation, &centre, Flip(c));
}

void SdlRenderer::DrawText(const DrawCommand& c) {
  const TextCache::Rendered* r = text_.Get(c.text, c.fontPx, c.bold, c.align);
  if (!r) return;
  SDL_Color col = ToSdl(c.color);
  SDL_SetTextureColorMod(r->texture, col.r, col.g, col.b);
  SDL_SetTextureAlphaMod(r->texture, col.a);
  float w = static_cast<float>(r->w), h = static_cast<float>(r->h);
  float x = c.align < 0 ? c.x : c.align > 0 ? c.x + c.w - w : c.x + (c.w - w) * 0.5f;
  // Whole pixels keep glyph edges sharp.
  SDL_FRect dst{std::round(x), std::round(c.y + (c.h - h) * 0.5f), w, h};
  SDL_FPoint centre{c.x + c.w * 0.5f - dst.x, c.y + c.h * 0.5f - dst.y};
  if (c.rotation == 0.f)
    SDL_RenderCopyF(renderer_, r->texture, nullptr, &dst);
  else
    SDL_RenderCopyExF(renderer_, r->texture, nullptr, &dst, -c.rotation, &centre, SDL_FLIP_NONE);
}

void SdlRenderer::DrawFill(const DrawCommand& c) {
  if (c.fillMethod == 3) return DrawRadial(c, nullptr);
  Crop k = FillCrop(c);
  SDL_FRect box{c.x + k.x0 * c.w, c.y + k.y0 * c.h, (k.x1 - k.x0) * c.w, (k.y1 - k.y0) * c.h};
  if (c.rotation == 0.f) {
    SDL_Color col = ToSdl(c.color);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, col.r, col.g, col.b, col.a);
    SDL_RenderFillRectF(renderer_, &box);
    return;
  }
  DrawQuad(c, box);
}

void SdlRenderer::DrawQuad(const DrawCommand& c, SDL_FRect box) {
  float cx = c.x + c.w * 0.5f, cy = c.y + c.h * 0.5f;
  float r = -c.rotation * Mathf::PI / 180.f, cs = std::cos(r), sn = std::sin(r);
  SDL_Color col = ToSdl(c.color);
  auto at = [&](float x, float y) {
    float dx = x - cx, dy = y - cy;
    return SDL_Vertex{{cx + dx * cs - dy * sn, cy + dx * sn + dy * cs}, col, {0.f, 0.f}};
  };
  SDL_Vertex v[4] = {at(box.x, box.y), at(box.x + box.w, box.y), at(box.x + box.w, box.y + box.h), at(box.x, box.y + box.h)};
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(renderer_, nullptr, v, 4, idx, 6);
}

void SdlRenderer::DrawRadial(const DrawCommand& c, SDL_Texture* tex) {
  // Angles in degrees, counter-clockwise from the right with y up; origin 0 is the bottom.
  static const float kStart[4] = {-90.f, 0.f, 90.f, 180.f};
  float start = kStart[std::clamp(c.fillOrigin, 0, 3)];
  float sweep = Mathf::Clamp01(c.fillAmount) * 360.f;
  float dir = c.fillClockwise ? -1.f : 1.f;
  float cx = c.x + c.w * 0.5f, cy = c.y + c.h * 0.5f;
  float r = -c.rotation * Mathf::PI / 180.f, cs = std::cos(r), sn = std::sin(r);
  // Geometry takes its tint from the vertices, so the texture's own mod must stay neutral.
  SDL_Color col = ToSdl(c.color);
  if (tex) {
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
  }
  // A point on the box edge in direction `deg`, in unit-square coordinates with y up.
  auto vertex = [&](float deg) {
    float a = deg * Mathf::PI / 180.f, nx = std::cos(a), ny = std::sin(a);
    float m = std::max(std::fabs(nx), std::fabs(ny));
    nx /= m;
    ny /= m;
    float u = c.flipX ? (1.f - nx) * 0.5f : (nx + 1.f) * 0.5f;
    float v = c.flipY ? (ny + 1.f) * 0.5f : (1.f - ny) * 0.5f;
    float dx = nx * c.w * 0.5f, dy = -ny * c.h * 0.5f;
    return SDL_Vertex{{cx + dx * cs - dy * sn, cy + dx * sn + dy * cs}, col, {u, v}};
  };
  verts_.clear();
  verts_.push_back(SDL_Vertex{{cx, cy}, col, {0.5f, 0.5f}});
  verts_.push_back(vertex(start));
  // The box edges are straight between corners, so the fan needs only the corners it passes.
  float k = std::floor((start - 45.f) / 90.f);
  float corner = dir > 0.f ? 45.f + 90.f * (k + 1.f) : 45.f + 90.f * k;
  if (dir < 0.f && corner >= start) corner -= 90.f;
  for (; (corner - start) * dir < sweep; corner += 90.f * dir) verts_.push_back(vertex(corner));
  verts_.push_back(vertex(start + sweep * dir));
  idx_.clear();
  for (int i = 1; i + 1 < static_cast<int>(verts_.size()); ++i) {
    idx_.push_back(0);
    idx_.push_back(i);
    idx_.push_back(i + 1);
  }
  SDL_RenderGeometry(renderer_, tex, verts_.data(), static_cast<int>(verts_.size()), idx_.data(), static_cast<int>(idx_.size()));
}

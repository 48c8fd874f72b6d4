/*
 * Turns art names into SDL textures and hands out pointers to cached entries. Get looks in the
 * cache first, then among names that failed before, and only then loads, checks and rasterises the
 * SVG; names of run-time pictures branch off to GetRuntime. Both paths end in Keep, which records
 * size and frame and trims to the byte budget. BeginFrame must run once a frame, since the frame
 * counter decides which textures are too recent to drop. A returned pointer holds only until its
 * entry is dropped or the cache cleared.
 */
#include "platform/backend/sdl/ArtCache.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/engine/Log.h"
#include "platform/render/SvgCost.h"
#include "platform/render/RuntimeArt.h"
#include "platform/res/Resources.h"

// The drop callback runs for every texture that leaves, whether by count, budget, Clear or
// destruction, so bytes_ is lowered in this one place. Destruction calls SDL_DestroyTexture too,
// so the cache has to go before its SDL_Renderer.
ArtCache::ArtCache(SDL_Renderer* renderer, size_t capacity)
    : renderer_(renderer),
      cache_(capacity,
             [this](Art& a) {
               bytes_ -= a.bytes;
               if (a.texture) SDL_DestroyTexture(a.texture);
             }),
      missing_(256),
      plain_(256) {}

// Four bytes a pixel: 1080 × 1920 gives 3 × 8,294,400 = 24,883,200 bytes, while 540 × 960 gives
// 6,220,800 and so gets kMinBudget. Negative sides count as 0.
size_t ArtCache::BudgetFor(int w, int h) {
  const size_t screen = static_cast<size_t>(std::max(w, 0)) * static_cast<size_t>(std::max(h, 0)) * 4;
  return std::max(kMinBudget, 3 * screen);
}

void ArtCache::SetBudget(size_t bytes) {
  budget_ = bytes;
  Trim();
}

void ArtCache::BeginFrame() {
  ++frame_;
  Trim();
}

void ArtCache::Trim() {
  // Oldest first; a texture drawn this frame or the last is still on screen or about to be.
  while (bytes_ > budget_) {
    const Art* oldest = cache_.Oldest();
    // Each hit updates `drawn` and moves the entry to the front, so once the oldest is too recent
    // the others are as well. In frame 10 an entry drawn in frame 9 stays and one drawn in frame 8
    // goes.
    if (!oldest || oldest->drawn + 1 >= frame_) break;
    cache_.DropOldest();
  }
}

const ArtCache::Art* ArtCache::Keep(const Key& key, SDL_Texture* texture, int w, int h, Crop crop) {
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
  Art& art = cache_.Put(key, Art{texture, w, h, crop, bytes, frame_});
  bytes_ += bytes;
  // The new entry carries the current frame, so this trim cannot drop it and `art` stays valid.
  Trim();
  return &art;
}

int ArtCache::Bucket(float px) {
  int n = static_cast<int>(std::ceil(std::max(px, 1.f)));
  if (n <= 32) return (n + 3) / 4 * 4;
  if (n >= 4096) return 4096;
  int octave = 32;
  while (octave * 2 < n) octave *= 2;
  // For 100 pixels the octave is 64 and the step 8, giving 104.
  int step = octave / 8;
  return (n + step - 1) / step * step;
}

std::string ArtCache::CutSvg(const std::string& text, float x0, float y0, float x1, float y1) {
  const size_t open = text.find("<svg");
  const size_t close = open == std::string::npos ? open : text.find('>', open);
  if (close == std::string::npos) return "";
  std::string tag = text.substr(open, close - open);
  // The view the art is drawn from: its viewBox, else its width and height.
  auto attribute = [&tag](const char* attr) -> std::string {
    std::smatch m;
    const std::regex re(std::string("\\s") + attr + "\\s*=\\s*(\"([^\"]*)\"|'([^']*)')");
    if (!std::regex_search(tag, m, re)) return "";
    const std::string v = m[2].matched ? m[2].str() : m[3].str();
    // The attribute is taken out of the tag so that the ones written below are not duplicates. An
    // attribute present but empty returns a space, which tells it from an absent one and then
    // fails to parse.
    tag = m.prefix().str() + m.suffix().str();
    return v.empty() ? " " : v;
  };
  const std::string box = attribute("viewBox"), width = attribute("width"), height = attribute("height");
  attribute("preserveAspectRatio");
  float vx = 0.f, vy = 0.f, vw = 0.f, vh = 0.f;
  if (!box.empty()) {
    std::string b = box;
    std::replace(b.begin(), b.end(), ',', ' ');
    if (std::sscanf(b.c_str(), "%f %f %f %f", &vx, &vy, &vw, &vh) != 4) return "";
  } else if (std::sscanf(width.c_str(), "%f", &vw) != 1 || std::sscanf(height.c_str(), "%f", &vh) != 1) {
    return "";
  }
  // Written as negations so that NaN is refused too.
  if (!(vw > 0.f) || !(vh > 0.f)) return "";
  char cut[160];
  const float cw = vw * (x1 - x0), ch = vh * (y1 - y0);
  // A 0 0 100 200 view cut to x 0.25–0.75 and y 0–0.5 becomes width 50, height 100, viewBox 25 0
  // 50 100.
  std::snprintf(cut, sizeof cut, " width=\"%.4f\" height=\"%.4f\" viewBox=\"%.4f %.4f %.4f %.4f\" preserveAspectRatio=\"none\"", cw,
                ch, vx + vw * x0, vy + vh * y0, cw, ch);
  return text.substr(0, open) + tag + cut + text.substr(close);
}

const ArtCache::Art* ArtCache::Get(const std::string& name, float w, float h, Crop crop) {
  if (RuntimeArt::IsRuntimeName(name)) return GetRuntime(name);
  crop.x0 = std::clamp(crop.x0, 0, kCropSteps - 1);
  crop.y0 = std::clamp(crop.y0, 0, kCropSteps - 1);
  crop.x1 = std::clamp(crop.x1, crop.x0 + 1, kCropSteps);
  crop.y1 = std::clamp(crop.y1, crop.y0 + 1, kCropSteps);
  if (crop.whole()) crop = Crop{};
  // Six bits a field hold values up to 32, so different crops get different numbers: 8, 0, 24, 16
  // packs to 4292617.
  const int packed = crop.whole() ? 0 : 1 + (crop.x0 | crop.y0 << 6 | crop.x1 << 12 | crop.y1 << 18);
  Key key{name, Bucket(w), Bucket(h), packed};
  if (Art* a = cache_.Find(key)) {
    a->drawn = frame_;
    return a;
  }
  // Failures are kept by name alone, so one failed size stops further attempts at any size, though
  // textures already cached are still found above.
  if (missing_.Find(name)) return nullptr;
  auto path = Resources::Find("art/" + name + ".svg");
  SDL_Surface* surface = nullptr;
  if (path) {
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(*path, ec);
    std::string text;
    // The size is checked before reading, so an oversized file is never loaded into memory.
    if (!ec && bytes <= SvgCost::kMaxBytes) {
      std::ifstream in(*path, std::ios::binary);
      std::stringstream ss;
      ss << in.rdbuf();
      text = ss.str();
    }
    const std::size_t cost = ec || bytes > SvgCost::kMaxBytes ? SvgCost::kMaxCost + 1 : SvgCost::Estimate(text);
    if (cost > SvgCost::kMaxCost) {
      const bool big = ec || bytes > SvgCost::kMaxBytes;
      Log::Warn("art '" + name + "' too costly to draw (" +
                (big ? std::to_string(bytes) + " bytes, at most " + std::to_string(SvgCost::kMaxBytes)
                     : "cost " + std::to_string(cost) + ", at most " + std::to_string(SvgCost::kMaxCost)) +
                "): drawn plain");
      plain_.Put(name, true);
      missing_.Put(name, true);
      return nullptr;
    }
    // A part of the box: the art's view cut to it, rasterised at the part's share of the size.
    int rw = key.w, rh = key.h;
    if (!crop.whole()) {
      const float s = 1.f / kCropSteps;
      std::string cut = CutSvg(text, crop.x0 * s, crop.y0 * s, crop.x1 * s, crop.y1 * s);
      if (cut.empty()) {
        // The whole box is rasterised at full size but stored under the cropped key, so the same
        // request hits next time; the returned crop tells the caller what it covers.
        crop = Crop{};
      } else {
        text = std::move(cut);
        rw = std::max(1, static_cast<int>(std::ceil(key.w * (crop.x1 - crop.x0) * s)));
        rh = std::max(1, static_cast<int>(std::ceil(key.h * (crop.y1 - crop.y0) * s)));
      }
    }
    // SDL reads straight from `text` without copying, so the string must outlive the load.
    if (SDL_RWops* ops = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()))) {
      surface = IMG_LoadSizedSVG_RW(ops, rw, rh);
      SDL_RWclose(ops);
    }
  }
  if (!surface) {
    Log::Warn("art '" + name + "' " + (path ? std::string("unreadable: ") + IMG_GetError() : std::string("not found")));
    missing_.Put(name, true);
    return nullptr;
  }
  SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, surface);
  const int tw = surface->w, th = surface->h;
  SDL_FreeSurface(surface);
  if (!tex) {
    Log::Warn("art '" + name + "': no texture: " + std::string(SDL_GetError()));
    missing_.Put(name, true);
    return nullptr;
  }
  return Keep(key, tex, tw, th, crop);
}

bool ArtCache::IsPlain(const std::string& name) { return plain_.Find(name) != nullptr; }

const ArtCache::Art* ArtCache::GetRuntime(const std::string& name) {
  // Pixels made at run time are one texture at their own size; the renderer scales it.
  Key key{name, 0, 0};
  if (Art* a = cache_.Find(key)) {
    a->drawn = frame_;
    return a;
  }
  const RuntimeArt::Picture* pic = RuntimeArt::Find(name);
  // Not recorded as missing, so a picture supplied later is found by the next call.
  if (!pic) return nullptr;
  // The surface borrows the picture's pixels; they need to last only until the texture has been
  // made from them.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pic->rgba.data()), pic->width, pic->height, 32,
                                                            pic->width * 4, SDL_PIXELFORMAT_ABGR8888);
  if (!surface) return nullptr;
  SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, surface);
  SDL_FreeSurface(surface);
  if (!tex) return nullptr;
  return Keep(key, tex, pic->width, pic->height, Crop{});
}

// Forgetting the failed names as well lets them be tried, and logged, again.
void ArtCache::Clear() {
  cache_.Clear();
  missing_.Clear();
  plain_.Clear();
}

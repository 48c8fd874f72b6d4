#include "platform/backend/sdl/ArtCache.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/engine/Log.h"
#include "platform/render/SvgCost.h"
#include "platform/render/RuntimeArt.h"
#include "platform/res/Resources.h"

ArtCache::ArtCache(SDL_Renderer* renderer, size_t capacity)
    : renderer_(renderer),
      cache_(capacity, [](Art& a) { if (a.texture) SDL_DestroyTexture(a.texture); }),
      missing_(256),
      plain_(256) {}

int ArtCache::Bucket(float px) {
  int n = static_cast<int>(std::ceil(std::max(px, 1.f)));
  if (n <= 32) return (n + 3) / 4 * 4;
  if (n >= 4096) return 4096;
  int octave = 32;
  while (octave * 2 < n) octave *= 2;
  int step = octave / 8;
  return (n + step - 1) / step * step;
}

const ArtCache::Art* ArtCache::Get(const std::string& name, float w, float h) {
  if (RuntimeArt::IsRuntimeName(name)) return GetRuntime(name);
  Key key{name, Bucket(w), Bucket(h)};
  if (Art* a = cache_.Find(key)) return a;
  if (missing_.Find(name)) return nullptr;
  auto path = Resources::Find("art/" + name + ".svg");
  SDL_Surface* surface = nullptr;
  if (path) {
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(*path, ec);
    std::string text;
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
    if (SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()))) {
      surface = IMG_LoadSizedSVG_RW(rw, key.w, key.h);
      SDL_RWclose(rw);
    }
  }
  if (!surface) {
    Log::Warn("art '" + name + "' " + (path ? std::string("unreadable: ") + IMG_GetError() : std::string("not found")));
    missing_.Put(name, true);
    return nullptr;
  }
  SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, surface);
  Art art{tex, surface->w, surface->h};
  SDL_FreeSurface(surface);
  if (!tex) {
    Log::Warn("art '" + name + "': no texture: " + std::string(SDL_GetError()));
    missing_.Put(name, true);
    return nullptr;
  }
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  return &cache_.Put(key, art);
}

bool ArtCache::IsPlain(const std::string& name) { return plain_.Find(name) != nullptr; }

const ArtCache::Art* ArtCache::GetRuntime(const std::string& name) {
  // Pixels made at run time are one texture at their own size; the renderer scales it.
  Key key{name, 0, 0};
  if (Art* a = cache_.Find(key)) return a;
  const RuntimeArt::Picture* pic = RuntimeArt::Find(name);
  if (!pic) return nullptr;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pic->rgba.data()), pic->width, pic->height, 32,
                                                            pic->width * 4, SDL_PIXELFORMAT_ABGR8888);
  if (!surface) return nullptr;
  SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, surface);
  SDL_FreeSurface(surface);
  if (!tex) return nullptr;
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  return &cache_.Put(key, Art{tex, pic->width, pic->height});
}

void ArtCache::Clear() {
  cache_.Clear();
  missing_.Clear();
  plain_.Clear();
}

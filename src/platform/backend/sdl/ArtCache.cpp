#include "platform/backend/sdl/ArtCache.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/res/Resources.h"

ArtCache::ArtCache(SDL_Renderer* renderer, size_t capacity)
    : renderer_(renderer),
      cache_(capacity, [](Art& a) { if (a.texture) SDL_DestroyTexture(a.texture); }),
      missing_(256) {}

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
  Key key{name, Bucket(w), Bucket(h)};
  if (Art* a = cache_.Find(key)) return a;
  if (missing_.Find(name)) return nullptr;
  auto path = Resources::Find("art/" + name + ".svg");
  SDL_Surface* surface = nullptr;
  if (path) {
    if (SDL_RWops* rw = SDL_RWFromFile(path->string().c_str(), "rb")) {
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

void ArtCache::Clear() {
  cache_.Clear();
  missing_.Clear();
}

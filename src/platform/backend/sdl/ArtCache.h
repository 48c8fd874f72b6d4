#pragma once
// Sprites as textures: resources/art/<name>.svg rasterised by SDL2_image at the pixel size it
// is drawn at, rounded up to a size bucket so a zoom or a tween does not fill the cache.
#include <SDL.h>

#include <string>

#include "platform/backend/sdl/LruCache.h"

class ArtCache {
 public:
  /// A texture and its pixel size.
  struct Art {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
  };

  /// `capacity` textures at most. Default 768.
  explicit ArtCache(SDL_Renderer* renderer, size_t capacity = 768);
  ArtCache(const ArtCache&) = delete;
  ArtCache& operator=(const ArtCache&) = delete;

  /// The art rasterised for a box of w × h pixels, or nullptr when there is no such art
  /// (logged once per name).
  const Art* Get(const std::string& name, float w, float h);
  /// True when the art was refused as too costly to rasterise (then drawn as a plain box).
  bool IsPlain(const std::string& name);
  /// Drops every texture.
  void Clear();
  size_t size() const { return cache_.size(); }

  /// The raster size used for a drawn size: steps of 4 up to 32 pixels, then eight steps an
  /// octave (at most 12.5 % above the drawn size), capped at 4096.
  static int Bucket(float px);

 private:
  const Art* GetRuntime(const std::string& name);
  struct Key {
    std::string name;
    int w, h;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      return std::hash<std::string>()(k.name) ^ (static_cast<size_t>(k.w) * 73856093u) ^ (static_cast<size_t>(k.h) * 19349663u);
    }
  };
  SDL_Renderer* renderer_;
  LruCache<Key, Art, KeyHash> cache_;
  LruCache<std::string, bool> missing_;
  LruCache<std::string, bool> plain_;
};

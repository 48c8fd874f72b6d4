#pragma once
// Sprites as textures: resources/art/<name>.svg rasterised by SDL2_image at the pixel size it
// is drawn at, rounded up to a size bucket so a zoom or a tween does not fill the cache.
// The textures' pixels are held to a byte budget: past it, the textures drawn longest ago go
// (rasterised again if they come back), never one drawn this frame or the one before. A box
// that mostly lies off screen (a background covering a wide window) can be rasterised only
// for the part that shows.
#include <SDL.h>

#include <cstdint>
#include <string>

#include "platform/backend/sdl/LruCache.h"

class ArtCache {
 public:
  /// Steps a crop is measured in, along each side of the box.
  static constexpr int kCropSteps = 32;
  /// A part of a sprite's box in steps of 1/kCropSteps of its width and height, y down.
  struct Crop {
    int x0 = 0, y0 = 0, x1 = kCropSteps, y1 = kCropSteps;
    bool whole() const { return x0 <= 0 && y0 <= 0 && x1 >= kCropSteps && y1 >= kCropSteps; }
    bool operator==(const Crop&) const = default;
  };

  /// A texture, its pixel size and the part of the box it covers.
  struct Art {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    Crop crop;
    size_t bytes = 0;    // the texture's pixels
    uint64_t drawn = 0;  // the frame it was last asked for
  };

  /// `capacity` textures at most. Default 768; the byte budget starts at kMinBudget.
  explicit ArtCache(SDL_Renderer* renderer, size_t capacity = 768);
  ArtCache(const ArtCache&) = delete;
  ArtCache& operator=(const ArtCache&) = delete;

  /// The art rasterised for a box of w × h pixels, or nullptr when there is no such art
  /// (logged once per name). With a crop, only that part of the box (the returned art's crop
  /// says which part it covers: the whole box when the art could not be cut).
  const Art* Get(const std::string& name, float w, float h, Crop crop);
  const Art* Get(const std::string& name, float w, float h) { return Get(name, w, h, Crop{}); }
  /// True when the art was refused as too costly to rasterise (then drawn as a plain box).
  bool IsPlain(const std::string& name);
  /// Drops every texture.
  void Clear();
  size_t size() const { return cache_.size(); }

  /// A new frame starts; textures over the budget not drawn in the last two frames go.
  void BeginFrame();
  /// The byte budget for the textures' pixels (a soft limit: what two frames draw stays).
  void SetBudget(size_t bytes);
  size_t budget() const { return budget_; }
  /// Bytes of pixels held now.
  size_t bytes() const { return bytes_; }

  /// At least this many bytes of textures, whatever the window.
  static constexpr size_t kMinBudget = size_t{16} << 20;
  /// The budget for a w × h pixel target: three screens' worth of pixels, at least kMinBudget.
  /// A screen's art (ground, panel, buttons) covers it about twice over.
  static size_t BudgetFor(int w, int h);

  /// The raster size used for a drawn size: steps of 4 up to 32 pixels, then eight steps an
  /// octave (at most 12.5 % above the drawn size), capped at 4096.
  static int Bucket(float px);
  /// The art's text with its view cut down to a part of it (y down, fractions of the whole),
  /// or "" when the root element gives no size to cut.
  static std::string CutSvg(const std::string& text, float x0, float y0, float x1, float y1);

 private:
  const Art* GetRuntime(const std::string& name);

  struct Key {
    std::string name;
    int w, h;
    int crop = 0;  // the crop's four steps packed, 0 for the whole box
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      return std::hash<std::string>()(k.name) ^ (static_cast<size_t>(k.w) * 73856093u) ^ (static_cast<size_t>(k.h) * 19349663u) ^
             (static_cast<size_t>(k.crop) * 83492791u);
    }
  };
  const Art* Keep(const Key& key, SDL_Texture* texture, int w, int h, Crop crop);
  void Trim();
  SDL_Renderer* renderer_;
  size_t bytes_ = 0, budget_ = kMinBudget;
  uint64_t frame_ = 1;
  LruCache<Key, Art, KeyHash> cache_;
  LruCache<std::string, bool> missing_;
  LruCache<std::string, bool> plain_;
};

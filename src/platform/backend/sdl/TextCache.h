#pragma once
// Text through SDL2_ttf: DejaVu Sans, and for scripts it lacks (Chinese, Japanese, Korean,
// Thai) the first installed font that has them; fonts opened once per face and pixel size,
// rendered strings kept as white textures (tinted when drawn) in a bounded least-recently-used
// cache.
#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <tuple>
#include <string>
#include <utility>

#include "platform/backend/sdl/LruCache.h"
#include "platform/engine/Math.h"

class TextCache {
 public:
  /// A rendered string and its pixel size.
  struct Rendered {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
  };

  /// `capacity` rendered strings at most. Default 512.
  explicit TextCache(SDL_Renderer* renderer, size_t capacity = 512);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  /// The string rendered at `px` pixels (lines split at '\n', aligned -1/0/1), or nullptr
  /// when it is empty or no font could be opened.
  const Rendered* Get(const std::string& text, int px, bool bold, int align = 0);
  /// Pixel size the string takes.
  Vector2 Measure(const std::string& text, int px, bool bold);
  /// Whether the regular font file was found.
  bool HasFont();
  size_t size() const { return cache_.size(); }

  /// Where DejaVu Sans (regular or bold) is installed, or "" when missing.
  static std::string FontPath(bool bold);
  /// Where face `face` is installed: 0 DejaVu Sans, 1 the CJK font, 2 the Thai font.
  static std::string FacePath(int face, bool bold);
  /// The face that has every character of `text` (0 when DejaVu does or none does).
  int FaceFor(const std::string& text, int px, bool bold);

 private:
  TTF_Font* Font(int px, bool bold, int face = 0);
  SDL_Renderer* renderer_;
  std::map<std::tuple<int, bool, int>, TTF_Font*> fonts_;
  LruCache<std::string, Rendered> cache_;
  bool warned_ = false;
};

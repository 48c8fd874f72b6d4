#pragma once
// Presents the engine's draw list with an SDL renderer: sprites from the art cache with tint,
// alpha, rotation and fill amounts, texts from the text cache, plain filled boxes.
#include <SDL.h>

#include <vector>

#include "platform/backend/sdl/ArtCache.h"
#include "platform/backend/sdl/TextCache.h"
#include "platform/render/Renderer.h"

class SdlRenderer : public RenderBackend {
 public:
  explicit SdlRenderer(SDL_Renderer* renderer);
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  /// Clears, draws every command in order and presents (unless `present` is off).
  void Present(const std::vector<DrawCommand>& list, Color clear) override;
  /// Draws the commands without clearing or presenting.
  void Draw(const std::vector<DrawCommand>& list);
  Vector2 MeasureText(const std::string& text, int fontPx, bool bold) override;

  /// Calls SDL_RenderPresent after drawing. Default on.
  bool present = true;
  /// Bytes the art cache may hold; 0 sizes it to the target (ArtCache::BudgetFor). Default 0.
  size_t artBudget = 0;
  /// Whether the last Present drew: a list equal to the one on screen is not drawn again.
  bool drewLast() const { return drewLast_; }
  /// The screen must be drawn again whatever the list (exposed, resized).
  void Invalidate() { valid_ = false; }
  ArtCache& art() { return art_; }
  TextCache& text() { return text_; }
  SDL_Renderer* sdl() const { return renderer_; }

 private:
  ArtCache::Crop ShownPart(const DrawCommand& c) const;
  void DrawSprite(const DrawCommand& c);
  void DrawText(const DrawCommand& c);
  void DrawFill(const DrawCommand& c);
  void DrawRadial(const DrawCommand& c, SDL_Texture* tex);
  void DrawQuad(const DrawCommand& c, SDL_FRect box);
  SDL_Renderer* renderer_;
  ArtCache art_;
  TextCache text_;
  std::vector<DrawCommand> shown_;
  Color shownClear_;
  bool valid_ = false, drewLast_ = false;
  int outW_ = 0, outH_ = 0;  // the target's pixel size at the last Present
  std::vector<SDL_Vertex> verts_;
  std::vector<int> idx_;
};

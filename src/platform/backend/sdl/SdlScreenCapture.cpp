/*
 * Reads the current frame back as RGBA pixels and encodes such images as PNG in memory. Capture
 * has the engine draw the frame again before reading it. On failure Capture gives nullopt and
 * EncodePng an empty vector.
 */
#include "platform/backend/sdl/SdlScreenCapture.h"

#include <SDL_image.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

std::optional<ScreenImage> SdlScreenCapture::Capture() {
  if (!renderer_) return std::nullopt;
  SDL_Renderer* r = renderer_->sdl();
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(r, &w, &h) != 0 || w <= 0 || h <= 0) return std::nullopt;
  // A presented back buffer holds nothing certain: draw the frame again, keep it off screen.
  const bool wasPresenting = renderer_->present;
  // With present off, SdlRenderer::Present draws even an unchanged list and leaves its record of
  // what the screen shows alone.
  renderer_->present = false;
  if (auto& draw = Engine::GetHooks().draw) draw();
  renderer_->present = wasPresenting;
  ScreenImage image;
  image.width = w;
  image.height = h;
  image.rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  // The format is named from the high bits down, so on little-endian machines the bytes lie as R,
  // G, B, A.
  if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ABGR8888, image.rgba.data(), w * 4) != 0) {
    Log::Warn(std::string("screen capture: ") + SDL_GetError());
    return std::nullopt;
  }
  return image;
}

std::vector<uint8_t> SdlScreenCapture::EncodePng(const ScreenImage& image) {
  std::vector<uint8_t> out;
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
    return out;
  // The surface borrows the image's pixels without copying, so it is freed before returning.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width,
                                                      image.height, 32, image.width * 4, SDL_PIXELFORMAT_ABGR8888);
  if (!s) return out;
  // Room for the worst case of a PNG that does not compress at all.
  std::vector<uint8_t> buf(image.rgba.size() + image.rgba.size() / 100 + static_cast<size_t>(image.height) * 8 + 65536);
  SDL_RWops* rw = SDL_RWFromMem(buf.data(), static_cast<int>(buf.size()));
  if (rw && IMG_SavePNG_RW(s, rw, 0) == 0) {
    // The buffer is larger than the PNG; the write position gives the real length.
    Sint64 len = SDL_RWtell(rw);
    if (len > 0) out.assign(buf.begin(), buf.begin() + len);
  } else {
    Log::Warn(std::string("screen capture: PNG: ") + IMG_GetError());
  }
  if (rw) SDL_RWclose(rw);
  SDL_FreeSurface(s);
  return out;
}

/*
 * Turns the bytes of a PNG or JPEG into tightly packed RGBA rows, refusing oversized pictures
 * before SDL_image touches them. Decode checks the byte count, tells the type from the leading
 * bytes, holds the size claimed by the header against the limits, and only then decodes. Each
 * early return leaves the pixels empty and the reason in the status string.
 */
#include "platform/net/ImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace ImageDecoder {

namespace {
// High byte first, as both formats store numbers: 00 00 01 00 reads as 256. The caller checks that
// the bytes are there.
uint32_t Be32(const unsigned char* p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]; }
uint32_t Be16(const unsigned char* p) { return (uint32_t(p[0]) << 8) | p[1]; }
}  // namespace

std::string Format(std::string_view b) {
  static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
  if (b.size() >= 8 && std::memcmp(b.data(), kPng, 8) == 0) return "png";
  if (b.size() >= 3 && static_cast<unsigned char>(b[0]) == 0xff && static_cast<unsigned char>(b[1]) == 0xd8 &&
      static_cast<unsigned char>(b[2]) == 0xff)
    return "jpeg";
  return "";
}

bool HeaderSize(std::string_view b, int& width, int& height) {
  const auto* p = reinterpret_cast<const unsigned char*>(b.data());
  const std::string fmt = Format(b);
  if (fmt == "png") {
    // Signature, then the IHDR chunk: length, "IHDR", width, height.
    if (b.size() < 24 || std::memcmp(p + 12, "IHDR", 4) != 0) return false;
    uint32_t w = Be32(p + 16), h = Be32(p + 20);
    // Both values become signed ints, so anything larger would turn negative and slip past the
    // upper limits in Decode.
    if (w == 0 || h == 0 || w > 0x7fffffff || h > 0x7fffffff) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
  }
  if (fmt == "jpeg") {
    // Walk the markers to the first start-of-frame.
    size_t i = 2;
    while (i + 4 <= b.size()) {
      if (p[i] != 0xff) return false;
      unsigned char m = p[i + 1];
      // Extra 0xff bytes may pad a marker, so step one byte and look again.
      if (m == 0xff) { ++i; continue; }
      // These markers stand alone: the bytes after them are not a length.
      if (m == 0xd8 || m == 0x01 || (m >= 0xd0 && m <= 0xd7)) { i += 2; continue; }
      uint32_t len = Be16(p + i + 2);
      if (len < 2) return false;
      // 0xc4, 0xc8 and 0xcc lie in the same range but do not start a frame.
      bool sof = m >= 0xc0 && m <= 0xcf && m != 0xc4 && m != 0xc8 && m != 0xcc;
      if (sof) {
        if (i + 9 > b.size()) return false;
        height = static_cast<int>(Be16(p + i + 5));
        width = static_cast<int>(Be16(p + i + 7));
        return width > 0 && height > 0;
      }
      if (m == 0xda || m == 0xd9) return false;  // scan data before any frame header
      // The length counts its own two bytes but not the marker's, so a len of 16 moves i on by 18.
      i += 2 + len;
    }
    return false;
  }
  return false;
}

DecodedImage Decode(std::string_view bytes, const ImageLimits& limits) {
  DecodedImage out;
  if (bytes.size() > limits.maxBytes) {
    out.status = "too_large";
    return out;
  }
  const std::string fmt = Format(bytes);
  if (fmt.empty()) return out;
  int w = 0, h = 0;
  if (!HeaderSize(bytes, w, h)) {
    out.status = "corrupt";
    return out;
  }
  // With the default limits 4096 x 1024 just passes, at 4,194,304 pixels, while 4096 x 1025 is
  // refused although both sides are allowed.
  if (w > limits.maxSide || h > limits.maxSide || int64_t(w) * h > limits.maxPixels) {
    out.status = "too_many_pixels";
    out.width = w;
    out.height = h;
    return out;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) {
    out.status = "corrupt";
    return out;
  }
  SDL_Surface* s = fmt == "png" ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
  // The PNG and JPEG loaders leave the stream open, so it is closed here whether or not they
  // succeeded.
  SDL_RWclose(rw);
  // The header may lie: the decoded size is checked again.
  if (!s || s->w != w || s->h != h) {
    if (s) SDL_FreeSurface(s);
    out.status = "corrupt";
    return out;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);  // bytes R, G, B, A
  SDL_FreeSurface(s);
  if (!rgba) {
    out.status = "corrupt";
    return out;
  }
  out.width = rgba->w;
  out.height = rgba->h;
  out.rgba.resize(size_t(out.width) * out.height * 4);
  SDL_LockSurface(rgba);
  // Copied row by row because a surface's pitch may be larger than width * 4.
  for (int y = 0; y < out.height; ++y)
    std::memcpy(out.rgba.data() + size_t(y) * out.width * 4, static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch,
                size_t(out.width) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  out.status = "ok";
  return out;
}

}  // namespace ImageDecoder

#pragma once
// Pictures from the web, decoded from memory: PNG or JPEG only, with caps on the bytes and on
// the pixels. The size is read from the header first, so a 20,000 x 20,000 picture is refused
// before anything is allocated for it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// A decoded picture: RGBA, 8 bits a channel, rows top to bottom.
struct DecodedImage {
  /// "ok", "too_large" (bytes), "too_many_pixels", "not_an_image" (neither PNG nor JPEG),
  /// "corrupt" (the decoder gave up).
  std::string status = "not_an_image";
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  bool ok() const { return status == "ok"; }
};

/// Limits of one picture.
struct ImageLimits {
  /// Longest encoded picture. Default 2 MiB.
  size_t maxBytes = 2u << 20;
  /// Most pixels (width x height). Default 2048 x 2048.
  int64_t maxPixels = 2048 * 2048;
  /// Longest side. Default 4096.
  int maxSide = 4096;
};

namespace ImageDecoder {
/// "png", "jpeg" or "" from the first bytes.
std::string Format(std::string_view bytes);
/// Width and height from the header, false when it cannot be read.
bool HeaderSize(std::string_view bytes, int& width, int& height);
/// Decodes a PNG or JPEG within the limits.
DecodedImage Decode(std::string_view bytes, const ImageLimits& limits = {});
}  // namespace ImageDecoder

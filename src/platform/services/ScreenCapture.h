#pragma once
// Capture of the whole screen as an image, and its PNG encoding: the cover of a saved game.
// The desktop backend provides it; headless runs have none unless a test registers one.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ScreenImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes, top row first
  /// Text form for status messages ("ScreenImage(540x960)").
  std::string ToString() const { return "ScreenImage(" + std::to_string(width) + "x" + std::to_string(height) + ")"; }
};

class ScreenCapture {
 public:
  virtual ~ScreenCapture() = default;
  /// The screen as last drawn; nullopt when it cannot be read.
  virtual std::optional<ScreenImage> Capture() = 0;
  /// The image as PNG bytes; empty on failure.
  virtual std::vector<uint8_t> EncodePng(const ScreenImage& image) = 0;
};

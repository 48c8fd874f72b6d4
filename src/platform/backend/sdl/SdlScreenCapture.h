#pragma once
// The desktop's screen capture: draws the current frame once more without presenting it and
// reads the pixels back; PNG encoding through SDL2_image.
#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/services/ScreenCapture.h"

class SdlScreenCapture : public ScreenCapture {
 public:
  explicit SdlScreenCapture(SdlRenderer* renderer) : renderer_(renderer) {}
  std::optional<ScreenImage> Capture() override;
  std::vector<uint8_t> EncodePng(const ScreenImage& image) override;

 private:
  SdlRenderer* renderer_;
};

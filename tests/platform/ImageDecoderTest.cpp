// Pictures from the web: PNG and JPEG decode; anything else, too many bytes or pixels, or a
// broken file is refused by name, and a huge picture is refused from its header alone.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include "platform/net/ImageDecoder.h"
#include "platform/render/RuntimeArt.h"

namespace {

// A w x h picture, red on the left half and blue on the right, saved as PNG or JPEG.
std::string Encode(int w, int h, bool jpeg) {
  // On a little-endian machine this format lies in memory as R, G, B, A, the order in which the
  // bytes are written below.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Rows are stepped by pitch, which may be larger than w * 4.
      auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
      bool left = x < w / 2;
      p[0] = left ? 255 : 0;
      p[1] = 0;
      p[2] = left ? 0 : 255;
      p[3] = 255;
    }
  std::string out(1 << 20, '\0');
  SDL_RWops* rw = SDL_RWFromMem(out.data(), static_cast<int>(out.size()));
  int rc = jpeg ? IMG_SaveJPG_RW(s, rw, 0, 95) : IMG_SavePNG_RW(s, rw, 0);
  // The write position after saving is the encoded length, so the buffer shrinks to just the file.
  // A failed save gives an empty string. The zero passed to the savers keeps the stream open for
  // this call.
  out.resize(rc == 0 ? static_cast<size_t>(SDL_RWtell(rw)) : 0);
  SDL_RWclose(rw);
  SDL_FreeSurface(s);
  return out;
}

// Just a PNG signature and a header chunk claiming w x h (no pixels follow).
std::string PngHeader(uint32_t w, uint32_t h) {
  // Lengths are given explicitly because the data holds zero bytes, at which a plain C string
  // would end.
  std::string b("\x89PNG\r\n\x1a\n", 8);
  b += std::string("\0\0\0\x0dIHDR", 8);
  // PNG stores numbers with the highest byte first: 20000 is 0x4E20 and becomes 00 00 4E 20.
  for (uint32_t v : {w, h})
    for (int sh = 24; sh >= 0; sh -= 8) b += static_cast<char>((v >> sh) & 0xff);
  // Eight bits a channel, colour type 6 (RGBA), then compression, filter and interlace methods,
  // all 0.
  b += std::string("\x08\x06\0\0\0", 5);
  // The checksum's place is filled with zeros, so the sizes have to be judged without relying on
  // it.
  b += std::string(4, '\0');
  return b;
}

TEST(ImageDecoderTest, PngAndJpegDecodeToTheirPixels) {
  for (bool jpeg : {false, true}) {
    SCOPED_TRACE(jpeg ? "jpeg" : "png");
    std::string bytes = Encode(16, 8, jpeg);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(ImageDecoder::Format(bytes), jpeg ? "jpeg" : "png");
    DecodedImage img = ImageDecoder::Decode(bytes);
    ASSERT_EQ(img.status, "ok");
    EXPECT_EQ(img.width, 16);
    EXPECT_EQ(img.height, 8);
    ASSERT_EQ(img.rgba.size(), 16u * 8 * 4);
    // Row 4, columns 1 and 14: byte offsets (64 + 1) * 4 = 260 and (64 + 14) * 4 = 312. Both lie
    // well away from the colour edge between columns 7 and 8, and the loose bounds leave room for
    // JPEG's losses.
    const uint8_t* left = &img.rgba[(4 * 16 + 1) * 4];
    const uint8_t* right = &img.rgba[(4 * 16 + 14) * 4];
    EXPECT_GT(left[0], 200);
    EXPECT_LT(left[2], 60);
    EXPECT_LT(right[0], 60);
    EXPECT_GT(right[2], 200);
  }
}

TEST(ImageDecoderTest, BadPicturesAreRefusedByName) {
  std::string png = Encode(32, 32, false);
  std::string jpeg = Encode(32, 32, true);
  ImageLimits small;
  // Each of these limits alone refuses the valid 32 x 32 picture: its file is longer than 64
  // bytes, and its 1024 pixels exceed 100.
  small.maxBytes = 64;
  ImageLimits fewPixels;
  fewPixels.maxPixels = 100;
  struct Case {
    const char* what;
    std::string bytes;
    ImageLimits limits;
    std::string status;
  };
  // The 5000 x 1 header has few pixels but is still refused, so a side has its own limit. Cutting
  // at 40 bytes leaves the 8-byte signature, the 25-byte header chunk and 7 bytes of what follows:
  // the size reads well, the pixels do not.
  const std::vector<Case> cases = {
      {"empty", "", {}, "not_an_image"},
      {"html page", "<html><body>Not found</body></html>", {}, "not_an_image"},
      {"gif", "GIF89a\x01\x00\x01\x00\x00\x00\x00;", {}, "not_an_image"},
      {"svg", "<svg xmlns='http://www.w3.org/2000/svg'/>", {}, "not_an_image"},
      {"20000 x 20000 png", PngHeader(20000, 20000), {}, "too_many_pixels"},
      {"one very long side", PngHeader(5000, 1), {}, "too_many_pixels"},
      {"width 2^31", PngHeader(0x80000000u, 1), {}, "corrupt"},
      {"zero size", PngHeader(0, 0), {}, "corrupt"},
      {"png cut after its header", png.substr(0, 40), {}, "corrupt"},
      {"jpeg cut in half", jpeg.substr(0, jpeg.size() / 2), {}, "corrupt"},
      {"too many bytes", png, small, "too_large"},
      {"too many pixels for the caller", png, fewPixels, "too_many_pixels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DecodedImage img = ImageDecoder::Decode(c.bytes, c.limits);
    EXPECT_EQ(img.status, c.status);
    EXPECT_TRUE(img.rgba.empty());
  }
}

TEST(ImageDecoderTest, AJpegHeaderGivesItsSizeWithoutDecoding) {
  // Unequal sides would show width and height being swapped.
  std::string jpeg = Encode(40, 24, true);
  int w = 0, h = 0;
  ASSERT_TRUE(ImageDecoder::HeaderSize(jpeg, w, h));
  EXPECT_EQ(w, 40);
  EXPECT_EQ(h, 24);
}

TEST(RuntimeArtTest, PicturesAreKeptUpToTheCapAndForgotten) {
  RuntimeArt::Clear();
  // A 10 x 10 picture takes 10 * 10 * 4 = 400 bytes, so two fit in 1000 and a third would make
  // 1200.
  RuntimeArt::SetCapacity(1000);
  std::string a = RuntimeArt::Add(10, 10, std::vector<uint8_t>(400, 1));
  ASSERT_TRUE(RuntimeArt::IsRuntimeName(a));
  std::string b = RuntimeArt::Add(10, 10, std::vector<uint8_t>(400, 2));
  EXPECT_NE(a, b);
  EXPECT_EQ(RuntimeArt::Add(10, 10, std::vector<uint8_t>(400, 3)), "");  // over the cap
  // Twelve bytes would still fit under the cap (812), so it is the mismatch with 10 x 10 that
  // refuses them.
  EXPECT_EQ(RuntimeArt::Add(10, 10, std::vector<uint8_t>(12, 3)), "");   // wrong size
  EXPECT_EQ(RuntimeArt::TotalBytes(), 800u);
  ASSERT_NE(RuntimeArt::Find(b), nullptr);
  EXPECT_EQ(RuntimeArt::Find(b)->rgba[0], 2);
  RuntimeArt::Remove(a);
  EXPECT_EQ(RuntimeArt::Find(a), nullptr);
  // Removing the first picture gave back its 400 bytes, so the same size fits again.
  EXPECT_NE(RuntimeArt::Add(10, 10, std::vector<uint8_t>(400, 4)), "");
  EXPECT_FALSE(RuntimeArt::IsRuntimeName("jewel_0"));
  RuntimeArt::Clear();
  // The store is static, so it is left empty and with a roomy cap of 64 MiB for later tests.
  RuntimeArt::SetCapacity(64u << 20);
}

}  // namespace

// The art cache's byte budget and its cut-down rasters of boxes that mostly lie off screen.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/sdl/ArtCache.h"
#include "platform/backend/sdl/SdlRenderer.h"
#include "SoftwareTarget.h"
#include "platform/res/Resources.h"

namespace {

// The software target with art from a private folder: "bands" is four
// horizontal bands (red, green, blue, white from the top) in a 100 × 400 view, "dot" a square.
class ArtTarget : public SoftwareTarget {
 protected:
  void SetUp() override {
    SoftwareTarget::SetUp();
    if (HasFatalFailure()) return;
    dir = std::filesystem::temp_directory_path() / ("lustrane-artcache-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "art");
    std::ofstream(dir / "art" / "bands.svg")
        << "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='400' viewBox='0 0 100 400'>"
           "<rect y='0' width='100' height='100' fill='#ff0000'/><rect y='100' width='100' height='100' fill='#00ff00'/>"
           "<rect y='200' width='100' height='100' fill='#0000ff'/><rect y='300' width='100' height='100' fill='#ffffff'/></svg>";
    std::ofstream(dir / "art" / "dot.svg")
        << "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'><rect width='10' height='10' fill='#ff0000'/></svg>";
    auto path = Resources::SearchPath();
    path.insert(path.begin(), dir);
    Resources::SetSearchPath(path);
  }
  void TearDown() override {
    auto path = Resources::SearchPath();
    path.erase(path.begin());
    Resources::SetSearchPath(path);
    std::filesystem::remove_all(dir);
    SoftwareTarget::TearDown();
  }
  // The pixel's colour as 0xRRGGBB (y down).
  Uint32 Rgb(int x, int y) const { return Pixel(x, y) & 0xffffff; }
  static DrawCommand Sprite(const std::string& name, float x, float y, float w, float h) {
    DrawCommand d;
    d.kind = DrawCommand::Kind::Sprite;
    d.sprite = name;
    d.x = x;
    d.y = y;
    d.w = w;
    d.h = h;
    return d;
  }
  std::filesystem::path dir;
};

TEST_F(ArtTarget, TexturesNotDrawnLatelyLeaveOverTheBudgetAndComeBackWhenDrawn) {
  ArtCache& art = renderer->art();
  renderer->artBudget = 1;  // every texture is over it
  const DrawCommand big = Sprite("dot", 0.f, 0.f, 100.f, 100.f), small = Sprite("dot", 0.f, 0.f, 40.f, 40.f);
  renderer->Present({big}, Color::Black());
  EXPECT_EQ(art.size(), 1u);
  renderer->Present({big, small}, Color::Black());
  EXPECT_EQ(art.size(), 2u) << "what this frame and the last drew stays, whatever the budget";
  renderer->Present({small}, Color::Black());
  EXPECT_EQ(art.size(), 2u) << "the big one was drawn last frame";
  renderer->Present({small}, Color::Black());
  ASSERT_EQ(art.size(), 1u) << "two frames without it: the big one goes";
  EXPECT_EQ(art.bytes(), 40u * 40u * 4u);
  // Drawn again, it is rasterised again and still right.
  renderer->Present({big}, Color::Black());
  SDL_RenderFlush(sdl);
  EXPECT_EQ(Rgb(90, 90), 0xff0000u);
  EXPECT_EQ(art.bytes(), 104u * 104u * 4u + 40u * 40u * 4u);
  renderer->Present({big}, Color::Black());
  EXPECT_EQ(art.bytes(), 104u * 104u * 4u) << "the small one is now two frames old";
  // Within the budget nothing goes.
  renderer->artBudget = size_t{1} << 20;
  for (int i = 0; i < 4; ++i) renderer->Present({small}, Color::Black());
  EXPECT_EQ(art.size(), 2u);
}

TEST_F(ArtTarget, TheBudgetFollowsTheTargetSize) {
  EXPECT_EQ(ArtCache::BudgetFor(100, 100), ArtCache::kMinBudget);
  EXPECT_EQ(ArtCache::BudgetFor(1080, 1920), size_t{3} * 1080 * 1920 * 4);
  EXPECT_EQ(ArtCache::BudgetFor(-5, 10), ArtCache::kMinBudget);
  renderer->Present({}, Color::Black());
  EXPECT_EQ(renderer->art().budget(), ArtCache::kMinBudget);
}

TEST_F(ArtTarget, ABoxMostlyOffScreenIsRasterisedOnlyWhereItShows) {
  struct Case {
    const char* what;
    float y;
    Uint32 top, bottom;  // colours at y 5 and 95
  } cases[] = {
      {"the second band shows", -100.f, 0x00ff00u, 0x00ff00u},
      {"the first band's bottom and the second's top", -50.f, 0xff0000u, 0x00ff00u},
      {"the last band shows", -300.f, 0xffffffu, 0xffffffu},
  };
  for (const Case& c : cases) {
    renderer->art().Clear();
    renderer->Present({Sprite("bands", 0.f, c.y, 100.f, 400.f)}, Color::Black());
    SDL_RenderFlush(sdl);
    EXPECT_EQ(Rgb(50, 5), c.top) << c.what;
    EXPECT_EQ(Rgb(50, 95), c.bottom) << c.what;
    // A quarter of the box and a step either side, not all 104 × 416 pixels of it.
    EXPECT_LE(renderer->art().bytes(), 104u * (104u + 2u * 13u + 2u) * 4u) << c.what;
  }
  // A box about the screen's size stays whole even when most of it is off screen: it may be
  // scrolling, and one texture serves every part of it.
  renderer->art().Clear();
  renderer->Present({Sprite("bands", 0.f, -90.f, 100.f, 130.f)}, Color::Black());
  EXPECT_EQ(renderer->art().bytes(), 36u * 144u * 4u);
  // A box that shows whole is one whole texture (the art keeps its shape: 26 × 104).
  renderer->art().Clear();
  renderer->Present({Sprite("bands", 0.f, 0.f, 100.f, 100.f)}, Color::Black());
  EXPECT_EQ(renderer->art().bytes(), 26u * 104u * 4u);
}

TEST_F(ArtTarget, RotatedOrFlippedBoxesAreNotCut) {
  DrawCommand d = Sprite("bands", 0.f, -100.f, 100.f, 400.f);
  d.flipY = true;  // now the third band (blue) shows
  renderer->Present({d}, Color::Black());
  SDL_RenderFlush(sdl);
  EXPECT_EQ(Rgb(50, 50), 0x0000ffu);
  EXPECT_EQ(renderer->art().bytes(), 104u * 416u * 4u);
}

TEST(ArtCacheCut, TheViewIsCutAndTheRestOfTheArtKept) {
  struct Case {
    const char* what;
    std::string svg;
    std::string expect;  // "" when it cannot be cut
  } cases[] = {
      {"viewBox", "<svg xmlns='x' width='48' height='80' viewBox='0 0 480 800'><rect/></svg>",
       "<svg xmlns='x' width=\"240.0000\" height=\"200.0000\" viewBox=\"240.0000 200.0000 240.0000 200.0000\" "
       "preserveAspectRatio=\"none\"><rect/></svg>"},
      {"offset viewBox with commas, double quotes",
       "<?xml version=\"1.0\"?><svg viewBox=\"10,20,100,100\" preserveAspectRatio=\"xMidYMid\">"
       "<g stroke-width=\"2\"/></svg>",
       "<?xml version=\"1.0\"?><svg width=\"50.0000\" height=\"25.0000\" viewBox=\"60.0000 45.0000 50.0000 25.0000\" "
       "preserveAspectRatio=\"none\"><g stroke-width=\"2\"/></svg>"},
      {"width and height only", "<svg width='200px' height='100'><rect/></svg>",
       "<svg width=\"100.0000\" height=\"25.0000\" viewBox=\"100.0000 25.0000 100.0000 25.0000\" "
       "preserveAspectRatio=\"none\"><rect/></svg>"},
      {"no size", "<svg xmlns='x'><rect/></svg>", ""},
      {"an empty view", "<svg viewBox='0 0 0 10'/>", ""},
      {"no svg element", "<rect width='1' height='1'/>", ""},
  };
  // The right half of the second quarter from the top.
  for (const Case& c : cases) EXPECT_EQ(ArtCache::CutSvg(c.svg, 0.5f, 0.25f, 1.f, 0.5f), c.expect) << c.what;
}

}  // namespace

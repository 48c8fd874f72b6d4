// The desktop backend: SDL events to the engine's pointer and back key, the renderer's
// fills, the caches, and a screenshot that really shows art and text.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <filesystem>
#include <string>
#include <string_view>
#include <fstream>
#include <vector>

#include "platform/backend/headless/Harness.h"
#include "platform/backend/sdl/ArtCache.h"
#include "platform/backend/sdl/LruCache.h"
#include "platform/backend/sdl/SdlApp.h"
#include "SoftwareTarget.h"
#include "platform/backend/sdl/SdlInput.h"
#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/res/Resources.h"
#include "platform/store/Settings.h"

namespace {

// SDL_Event is a union, so the coordinates must go into the member that matches the type: motion
// for SDL_MOUSEMOTION, button for presses and releases. A button left in the motion member would
// be misread.
SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
  } else {
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    e.button.button = button;
  }
  return e;
}

// SDL gives finger positions as shares of the window from 0 to 1, y down, not in points as for the
// mouse. The id tells one finger from another for the whole of a touch.
SDL_Event Finger(Uint32 type, float fx, float fy, SDL_FingerID id = 1) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.x = fx;
  e.tfinger.y = fy;
  e.tfinger.fingerId = id;
  return e;
}

// A non-zero repeat marks the key-downs that the system sends while a key is held, which lets the
// tests tell a fresh press from a held one.
SDL_Event Key(SDL_Scancode code, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = code;
  e.key.repeat = repeat;
  return e;
}

struct PointerState {
  bool down, up, held;
  Vector2 px;
};
// Starts a new input frame and reads what it holds. The down and up flags last one frame, so each
// call uses them up: a test that needs several values from one frame must keep the returned state
// rather than call this twice.
PointerState Frame() {
  Input::BeginFrame();
  return {Input::GetMouseButtonDown(), Input::GetMouseButtonUp(), Input::GetMouseButton(), Input::mousePosition.xy()};
}

class SdlInputMapping : public ::testing::Test {
 protected:
  // Input is static state shared by the whole test program, so it is reset both before and after
  // each test. Otherwise a pointer left held by one test would show up in the next.
  void SetUp() override {
    Input::Reset();
    in.SetMetrics(540, 960, 1080, 1920);  // a HiDPI window: two pixels a point
  }
  void TearDown() override { Input::Reset(); }
  SdlInput in;
};

// Points are doubled to pixels and y is turned over against the height of 1920. The press at (10,
// 20) becomes (20, 1880), the move to (100, 900) becomes (200, 120), and the release at (270, 480)
// lands on the centre, (540, 960).
TEST_F(SdlInputMapping, MouseMapsToPixelsWithYUp) {
  EXPECT_TRUE(in.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20)));
  PointerState s = Frame();
  EXPECT_TRUE(s.down);
  EXPECT_TRUE(s.held);
  EXPECT_FALSE(s.up);
  EXPECT_EQ(s.px, Vector2(20.f, 1920.f - 40.f));
  in.Handle(Mouse(SDL_MOUSEMOTION, 100, 900));
  s = Frame();
  EXPECT_FALSE(s.down);
  EXPECT_TRUE(s.held);
  EXPECT_EQ(s.px, Vector2(200.f, 120.f));
  in.Handle(Mouse(SDL_MOUSEBUTTONUP, 270, 480));
  s = Frame();
  EXPECT_TRUE(s.up);
  EXPECT_FALSE(s.held);
  EXPECT_EQ(s.px, Vector2(540.f, 960.f));
}

TEST_F(SdlInputMapping, OtherButtonsAndTouchCopiesAreIgnored) {
  EXPECT_FALSE(in.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20, 0, SDL_BUTTON_RIGHT)));
  // SDL can also send a touch as a mouse event, marked with SDL_TOUCH_MOUSEID. The finger events
  // already move the pointer, so taking the copy too would count one touch twice.
  EXPECT_FALSE(in.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_TOUCH_MOUSEID)));
  EXPECT_FALSE(Frame().down);
  // A release without a press is not a tap.
  in.Handle(Mouse(SDL_MOUSEBUTTONUP, 10, 20));
  EXPECT_FALSE(Frame().up);
}

TEST_F(SdlInputMapping, TheFirstFingerIsThePointer) {
  in.Handle(Finger(SDL_FINGERDOWN, 0.25f, 0.75f, 7));
  PointerState s = Frame();
  EXPECT_TRUE(s.down);
  // 0.25 of 1080 is 270, and 0.75 down from the top leaves 0.25 of 1920, which is 480 from the
  // bottom.
  EXPECT_EQ(s.px, Vector2(270.f, 480.f));
  // Finger 7 owns the pointer until it lifts. Finger 8 must neither press, move nor release it,
  // and Handle returns false to say the event was not used.
  EXPECT_FALSE(in.Handle(Finger(SDL_FINGERDOWN, 0.9f, 0.9f, 8)));  // a second finger
  EXPECT_FALSE(in.Handle(Finger(SDL_FINGERUP, 0.9f, 0.9f, 8)));
  s = Frame();
  EXPECT_TRUE(s.held);
  EXPECT_FALSE(s.up);
  in.Handle(Finger(SDL_FINGERMOTION, 0.5f, 0.5f, 7));
  EXPECT_EQ(Frame().px, Vector2(540.f, 960.f));
  // The release carries its own position: a y share of 0 is the top edge, which is 1920 with y up.
  // The pointer must move there in the same frame as the up flag.
  in.Handle(Finger(SDL_FINGERUP, 0.5f, 0.0f, 7));
  s = Frame();
  EXPECT_TRUE(s.up);
  EXPECT_FALSE(s.held);
  EXPECT_EQ(s.px, Vector2(540.f, 1920.f));
}

// The release is seen as an ordinary up in the next frame, so code that waits for the end of a
// press still gets it when the window loses focus.
TEST_F(SdlInputMapping, FocusLossReleasesAHeldPointer) {
  in.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
  Frame();
  in.ReleaseHeld();
  PointerState s = Frame();
  EXPECT_TRUE(s.up);
  EXPECT_FALSE(s.held);
  in.ReleaseHeld();  // nothing held: nothing happens
  EXPECT_FALSE(Frame().up);
}

TEST_F(SdlInputMapping, BackKeys) {
  struct Case { SDL_Scancode code; Uint8 repeat; bool back; };
  for (Case c : {Case{SDL_SCANCODE_ESCAPE, 0, true}, Case{SDL_SCANCODE_AC_BACK, 0, true},
                 Case{SDL_SCANCODE_ESCAPE, 1, false}, Case{SDL_SCANCODE_A, 0, false}}) {
    EXPECT_EQ(in.Handle(Key(c.code, c.repeat)), c.back) << c.code;
    // Each case takes its own frame. The repeated Escape comes right after a real back press, so a
    // key that outlived its frame would fail there.
    Input::BeginFrame();
    EXPECT_EQ(Input::GetKeyDown(KeyCode::Escape), c.back) << c.code;
  }
}

TEST_F(SdlInputMapping, CursorAndPauseKeys) {
  struct Case {
    SDL_Scancode code;
    Uint8 repeat;
    // The moves expected from this one key event, in order; empty when the key must give none.
    std::vector<NavKey> nav;
    bool pause;
  } cases[] = {
      {SDL_SCANCODE_UP, 0, {NavKey::Up}, false},
      {SDL_SCANCODE_DOWN, 1, {NavKey::Down}, false},  // held arrows repeat
      {SDL_SCANCODE_LEFT, 0, {NavKey::Left}, false},
      {SDL_SCANCODE_RIGHT, 0, {NavKey::Right}, false},
      {SDL_SCANCODE_RETURN, 0, {NavKey::Select}, false},
      {SDL_SCANCODE_KP_ENTER, 0, {NavKey::Select}, false},
      {SDL_SCANCODE_SPACE, 0, {NavKey::Select}, false},
      {SDL_SCANCODE_SPACE, 1, {}, false},  // a held select does not press again
      {SDL_SCANCODE_P, 0, {}, true},
      {SDL_SCANCODE_P, 1, {}, false},
      {SDL_SCANCODE_A, 0, {}, false},
  };
  // Escape is checked in every case too, so that no cursor, select or pause key also counts as
  // back.
  for (const Case& c : cases) {
    in.Handle(Key(c.code, c.repeat));
    Input::BeginFrame();
    EXPECT_EQ(Input::NavPresses(), c.nav) << c.code;
    EXPECT_EQ(Input::GetKeyDown(KeyCode::Pause), c.pause) << c.code;
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape)) << c.code;
  }
}

TEST_F(SdlInputMapping, ControllerButtonsAndStick) {
  auto button = [](Uint8 b) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = b;
    return e;
  };
  auto axis = [](Uint8 a, Sint16 v) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = a;
    e.caxis.value = v;
    return e;
  };
  // B stands for back and Start for pause, so a controller reaches the same key codes as the
  // keyboard.
  in.Handle(button(SDL_CONTROLLER_BUTTON_B));
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  in.Handle(button(SDL_CONTROLLER_BUTTON_START));
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Pause));
  // A push past half-way moves once however long it is held; back to the middle re-arms it.
  for (Sint16 v : {20000, 30000, 25000, 12000, 0, 20000}) in.Handle(axis(SDL_CONTROLLER_AXIS_LEFTX, v));
  // SDL's stick y is negative upwards, so -30000 is Up. In the x run above, 20000 gives Right,
  // 30000 and 25000 add nothing, and after the return to 0 the second 20000 gives Right again. All
  // three moves are queued for a single frame.
  in.Handle(axis(SDL_CONTROLLER_AXIS_LEFTY, -30000));
  Input::BeginFrame();
  EXPECT_EQ(Input::NavPresses(), (std::vector<NavKey>{NavKey::Right, NavKey::Right, NavKey::Up}));
}

// ---- Through the application's event pump ------------------------------------------------

std::string TempPng(const std::string& name) {
  // The process id keeps test programs that run at the same time from writing over each other's
  // files.
  return (std::filesystem::temp_directory_path() / ("lustrane-sdl-" + std::to_string(getpid()) + "-" + name)).string();
}

TEST(SdlAppEvents, PushedEventsReachTheFrame) {
  // The harness is declared before the app, so it is destroyed after it and the app can still use
  // the engine while it shuts down.
  Harness h({.openSettings = false});
  SdlApp::Options opt;
  opt.screenshot = TempPng("events.png");
  opt.width = 200;
  opt.height = 300;
  SdlApp app(opt);
  ASSERT_TRUE(app.Init());
  // The event goes into SDL's own queue, not straight to SdlInput, so it counts only once
  // Engine::Frame has pumped it. SDL_PushEvent returns 1 when the event was queued. Here a point
  // is a pixel: y 100 from the top of 300 is 200 from the bottom.
  SDL_Event down = Mouse(SDL_MOUSEBUTTONDOWN, 50, 100);
  ASSERT_EQ(SDL_PushEvent(&down), 1);
  Engine::Frame(1.0 / 60.0);
  EXPECT_TRUE(Input::GetMouseButtonDown());
  EXPECT_EQ(Input::mousePosition.xy(), Vector2(50.f, 200.f));
  SDL_Event back = Key(SDL_SCANCODE_AC_BACK);
  SDL_Event up = Mouse(SDL_MOUSEBUTTONUP, 60, 100);
  // Both events arrive before one frame, which must report the back key and the release together.
  SDL_PushEvent(&back);
  SDL_PushEvent(&up);
  Engine::Frame(1.0 / 60.0);
  EXPECT_TRUE(Input::GetMouseButtonUp());
  EXPECT_FALSE(Input::GetMouseButton());
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  Engine::Frame(1.0 / 60.0);
  EXPECT_TRUE(app.quitRequested());
}

TEST(SdlAppWindow, SizeIsRememberedAndUsedNextTime) {
  Harness h;  // a settings store in a fresh folder
  SDL_Rect usable{0, 0, 0, 0};
  {
    SdlApp::Options opt;
    opt.audio = false;
    SdlApp app(opt);
    ASSERT_TRUE(app.Init());
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
    int w = 0, h2 = 0;
    SDL_GetWindowSize(app.window(), &w, &h2);
    // Nothing remembered yet: the 540 × 960 portrait default, shrunk whole to fit the display.
    double fit = std::min({1.0, usable.w / 540.0, usable.h / 960.0});
    // With 720 usable rows and enough width, fit is 0.75 and the window is 405 × 720. The cast
    // cuts off fractions, so the expected size has to be worked out in the same way as the real
    // one.
    EXPECT_EQ(w, static_cast<int>(540 * fit));
    EXPECT_EQ(h2, static_cast<int>(960 * fit));
    SDL_SetWindowSize(app.window(), 500, 600);
    Engine::Frame(1.0 / 60.0);  // the size event arrives through the event pump
    EXPECT_EQ(Settings::GetInt("window.width"), 500);
    EXPECT_EQ(Settings::GetInt("window.height"), 600);
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(Settings::GetInt("window.maximized", -1), 0);
    EXPECT_EQ(Screen::width, 500);
    EXPECT_EQ(Screen::height, 600);
  }
  // The first app has been destroyed at the end of its block, while the harness and its settings
  // store live on. The second app can therefore know the size 500 × 600 only from the settings.
  SdlApp::Options opt;
  opt.audio = false;
  SdlApp again(opt);
  ASSERT_TRUE(again.Init());
  int w = 0, h2 = 0;
  SDL_GetWindowSize(again.window(), &w, &h2);
  EXPECT_EQ(w, 500);
  EXPECT_EQ(h2, 600);
}

// ---- Drawing -----------------------------------------------------------------------------

// A software target that reads the red share of each quadrant.
class SurfaceTarget : public SoftwareTarget {
 protected:
  // Red channel at a pixel (y down).
  int Red(int x, int y) const { return static_cast<int>((Pixel(x, y) >> 16) & 0xff); }
  // Share of red pixels in a quadrant: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
  float RedShare(int quadrant) const {
    // The remainder picks the column and the division the row: quadrant 2 starts at x 0, y 50.
    int x0 = (quadrant % 2) * 50, y0 = (quadrant / 2) * 50, n = 0;
    // Two pixels are left out on each side, so blended or rounded edges between quadrants do not
    // count. That leaves 46 × 46 pixels, the divisor below.
    for (int y = y0 + 2; y < y0 + 48; ++y)
      for (int x = x0 + 2; x < x0 + 48; ++x) n += Red(x, y) > 128;
    return n / (46.f * 46.f);
  }
};

// The meaning of origin depends on method. For 1 (horizontal) 0 is left and 1 right; for 2
// (vertical) 0 is bottom and 1 top; for 3 (radial) 0 is bottom, 1 right and 2 top. Method 0 fills
// the whole box.
struct FillCase {
  const char* what;
  int method, origin;
  float amount;
  bool clockwise;
  float share[4];  // expected red share per quadrant
};

TEST_F(SurfaceTarget, FillAmountsShowTheRightPart) {
  const FillCase cases[] = {
      {"full", 0, 0, 1.f, true, {1, 1, 1, 1}},
      {"horizontal from the left", 1, 0, 0.5f, true, {1, 0, 1, 0}},
      {"horizontal from the right", 1, 1, 0.5f, true, {0, 1, 0, 1}},
      {"vertical from the bottom", 2, 0, 0.5f, true, {0, 0, 1, 1}},
      {"vertical from the top", 2, 1, 0.5f, true, {1, 1, 0, 0}},
      {"radial quarter from the top, clockwise", 3, 2, 0.25f, true, {0, 1, 0, 0}},
      {"radial quarter from the top, anticlockwise", 3, 2, 0.25f, false, {1, 0, 0, 0}},
      {"radial half from the bottom, clockwise", 3, 0, 0.5f, true, {1, 0, 1, 0}},
      {"radial three quarters from the right", 3, 1, 0.75f, true, {1, 0, 1, 1}},
      {"radial whole", 3, 0, 1.f, true, {1, 1, 1, 1}},
      {"empty", 1, 0, 0.f, true, {0, 0, 0, 0}},
  };
  // The box covers the whole 100 × 100 target, so the quadrants show the fill directly. Three
  // quarters clockwise from the right sweeps bottom right, bottom left and top left, and leaves
  // only the top right black.
  for (const FillCase& c : cases) {
    DrawCommand d;
    d.kind = DrawCommand::Kind::Fill;
    d.x = d.y = 0.f;
    d.w = d.h = 100.f;
    d.color = Color{1.f, 0.f, 0.f, 1.f};
    d.fillMethod = c.method;
    d.fillOrigin = c.origin;
    d.fillAmount = c.amount;
    d.fillClockwise = c.clockwise;
    renderer->Present({d}, Color::Black());
    // SDL may batch draw calls, so the surface can lack the latest drawing until the queue is
    // flushed. Every pixel read in these tests must come after a flush.
    SDL_RenderFlush(sdl);
    for (int q = 0; q < 4; ++q) EXPECT_NEAR(RedShare(q), c.share[q], 0.02f) << c.what << ", quadrant " << q;
  }
}

TEST_F(SurfaceTarget, ClipBoxesKeepDrawingInsideTheirViewport) {
  DrawCommand inside;
  inside.kind = DrawCommand::Kind::Fill;
  inside.w = inside.h = 100.f;
  inside.color = Color{1.f, 0.f, 0.f, 1.f};
  inside.clip = true;
  inside.clipX = 50.f;  // the right half only
  inside.clipW = 50.f;
  inside.clipH = 100.f;
  DrawCommand outside = inside;  // a second box that lies wholly outside the viewport
  // It spans x -60 to -5, while the clip box it copied starts at x 50, so nothing of it may show.
  outside.x = -60.f;
  outside.w = 55.f;
  DrawCommand after;  // no clip: the whole bottom half, once the viewport is over
  after.kind = DrawCommand::Kind::Fill;
  after.y = 50.f;
  after.w = 100.f;
  after.h = 50.f;
  after.color = Color{1.f, 0.f, 0.f, 1.f};
  renderer->Present({inside, outside}, Color::Black());
  SDL_RenderFlush(sdl);
  EXPECT_NEAR(RedShare(0), 0.f, 0.02f);
  EXPECT_NEAR(RedShare(1), 1.f, 0.02f);
  EXPECT_NEAR(RedShare(2), 0.f, 0.02f);
  // Quadrant 2 turns red only if the clip box ends with its own command. Quadrant 0 stays black
  // because the first fill is clipped to the right half and the second starts at y 50.
  renderer->Present({inside, after}, Color::Black());
  SDL_RenderFlush(sdl);
  EXPECT_NEAR(RedShare(0), 0.f, 0.02f);
  EXPECT_NEAR(RedShare(2), 1.f, 0.02f);
}

TEST_F(SurfaceTarget, TintAndAlphaReachTheSprite) {
  DrawCommand d;
  d.kind = DrawCommand::Kind::Sprite;
  d.sprite = "cell_0";
  d.w = d.h = 100.f;
  d.color = Color{1.f, 0.f, 0.f, 1.f};  // red tint: green and blue vanish
  renderer->Present({d}, Color::Black());
  SDL_RenderFlush(sdl);
  int lit = 0, green = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) {
      // The pitch is in bytes and may be wider than the picture. Divided by the four bytes of a
      // pixel it gives the step from row to row.
      Uint32 p = static_cast<Uint32*>(surface->pixels)[y * (surface->pitch / 4) + x];
      lit += ((p >> 16) & 0xff) > 20;
      green += ((p >> 8) & 0xff) > 0;
    }
  EXPECT_GT(lit, 2000);
  EXPECT_EQ(green, 0);
  d.color = Color{1.f, 1.f, 1.f, 0.f};
  renderer->Present({d}, Color::Black());
  SDL_RenderFlush(sdl);
  EXPECT_EQ(Red(50, 50), 0);  // fully transparent draws nothing
}

TEST_F(SurfaceTarget, ArtTooCostlyToRasteriseIsDrawnPlainWithALogLine) {
  // Art from a folder the player names: a zigzag of 40,000 short segments.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("lustrane-art-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "art");
  {
    // The inner block closes the stream, so the whole file is on disk before the renderer reads
    // it.
    std::ofstream out(dir / "art" / "costly.svg");
    out << "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 100 100'><path fill='white' d='M0 0";
    for (int i = 0; i < 40000; ++i) out << (i % 2 ? " L1 2" : " L2 1");
    out << "Z'/></svg>";
  }
  auto path = Resources::SearchPath();
  // The private folder goes first so that its art is found before any other folder is searched.
  path.insert(path.begin(), dir);
  Resources::SetSearchPath(path);
  std::vector<std::string> warnings;
  Log::SetListener([&](Log::Level level, std::string_view text) {
    if (level == Log::Level::Warn) warnings.emplace_back(text);
  });
  DrawCommand d;
  d.kind = DrawCommand::Kind::Sprite;
  d.sprite = "costly";
  d.w = d.h = 100.f;
  d.color = Color{1.f, 0.f, 0.f, 1.f};
  for (int frame = 0; frame < 2; ++frame) {
    renderer->Present({d}, Color::Black());
    SDL_RenderFlush(sdl);
    for (int q = 0; q < 4; ++q) EXPECT_NEAR(RedShare(q), 1.f, 0.02f) << "frame " << frame << ", quadrant " << q;
  }
  // The listener writes to a local vector through a reference, so it must be removed before the
  // test returns.
  Log::SetListener(nullptr);
  path.erase(path.begin());
  Resources::SetSearchPath(path);
  std::filesystem::remove_all(dir);
  // An assert rather than an expect, because the next line reads the first element and must not
  // run on an empty list.
  ASSERT_EQ(warnings.size(), 1u);  // once, not every frame
  EXPECT_NE(warnings[0].find("drawn plain"), std::string::npos) << warnings[0];
}

TEST_F(SurfaceTarget, TextMeasuresWithTheRealFont) {
  Vector2 a = renderer->MeasureText("Level 12", 24, false);
  Vector2 b = renderer->MeasureText("Level 12", 24, true);
  Vector2 two = renderer->MeasureText("Level\n12", 24, false);
  ASSERT_GT(a.x, 0.f) << "DejaVu Sans missing";
  EXPECT_GT(b.x, a.x);
  // The second line must add almost a full line of height; the slack below 2 allows for line
  // spacing. The width is that of the widest line, here "Level", so it is less than the one-line
  // text.
  EXPECT_GT(two.y, 1.8f * a.y);
  EXPECT_LT(two.x, a.x);
}

TEST(ArtCacheBuckets, BoundedStepsAtMostAnEighthAbove) {
  // Steps grow with the size: 4 px up to 64, then 8 up to 128 (65 gives 72), then 16 (129 gives
  // 144). The smallest bucket is 4 and the largest 4096, so 9000 is the one case that gets less
  // than it asks for.
  struct Case { float px; int bucket; };
  for (Case c : {Case{0.f, 4}, Case{1.f, 4}, Case{4.f, 4}, Case{4.1f, 8}, Case{31.f, 32}, Case{33.f, 36},
                 Case{64.f, 64}, Case{65.f, 72}, Case{100.f, 104}, Case{129.f, 144}, Case{1000.f, 1024},
                 Case{9000.f, 4096}})
    EXPECT_EQ(ArtCache::Bucket(c.px), c.bucket) << c.px;
  // Across the range no bucket is below the size or more than 12.5 % (or 4 px) above it.
  for (int px = 1; px <= 4096; ++px) {
    // The 3 px allowance matters for small sizes, where the step of 4 is more than an eighth: 9
    // goes to 12, though 12.5 % would allow only 11.
    int b = ArtCache::Bucket(static_cast<float>(px));
    ASSERT_GE(b, px);
    ASSERT_LE(b, std::max(px + 3, static_cast<int>(px * 1.125f) + 1)) << px;
  }
}

TEST(LruCacheTest, DropsTheLeastRecentlyUsed) {
  // Declared before the cache so that it outlives it, since the cache's callback writes here for
  // each value it lets go.
  std::vector<int> dropped;
  LruCache<std::string, int> c(2, [&](int& v) { dropped.push_back(v); });
  c.Put("a", 1);
  c.Put("b", 2);
  // Find counts as a use. Without this call "a" would be the oldest, and putting "c" into the full
  // cache would drop it instead of "b".
  ASSERT_NE(c.Find("a"), nullptr);  // "a" is now the most recent
  c.Put("c", 3);
  EXPECT_EQ(c.Find("b"), nullptr);
  EXPECT_EQ(*c.Find("a"), 1);
  EXPECT_EQ(dropped, std::vector<int>{2});
  c.Put("a", 10);  // replacing drops the old value
  EXPECT_EQ(dropped, (std::vector<int>{2, 1}));
  EXPECT_EQ(c.size(), 2u);
}

// ---- A screenshot --------------------------------------------------------------------------

TEST(SdlScreenshot, ArtAndTextLandInThePng) {
  Harness h({.width = 240, .height = 320, .openSettings = false});
  std::string file = TempPng("shot.png");
  SdlApp::Options opt;
  opt.screenshot = file;
  opt.width = 240;
  opt.height = 320;
  SdlApp app(opt);
  ASSERT_TRUE(app.Init());
  GameObject* cam = GameObject::Create("Main Camera");
  cam->transform.localPosition = {0, 0, -10};
  cam->AddComponent<Camera>()->backgroundColor = Color::Black();
  GameObject* jewel = GameObject::Create("Jewel");
  // The jewel is 2 units and 64 px wide, so a unit is 32 px. Two units above the centre row 160 is
  // row 96, and the jewel covers about rows 64 to 128.
  jewel->transform.localPosition = {0.f, 2.f, 0.f};  // upper half of the screen
  auto* sr = jewel->AddComponent<SpriteRenderer>();
  sr->sprite = "jewel_0";
  sr->size = {2.f, 2.f};
  Renderer::AddCollector("shot", [] {
    DrawCommand t;
    t.kind = DrawCommand::Kind::Text;
    t.text = "Level 7";
    t.fontPx = 32;
    t.x = 0.f;
    t.y = 240.f;  // lower quarter
    t.w = 240.f;
    t.h = 60.f;
    Renderer::Submit(t);
  });
  Engine::Frame(1.0 / 60.0);
  // Collectors are registered by name beyond this test, so this one is removed before later tests
  // draw frames of their own.
  Renderer::RemoveCollector("shot");
  ASSERT_TRUE(app.SaveScreenshot(file));

  SDL_Surface* png = IMG_Load(file.c_str());
  ASSERT_NE(png, nullptr) << IMG_GetError();
  // IMG_Load picks the pixel format from the file. The conversion makes each pixel four bytes with
  // colour in the low 24 bits, which the counting below relies on.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(png);
  ASSERT_NE(rgba, nullptr);
  EXPECT_EQ(rgba->w, 240);
  EXPECT_EQ(rgba->h, 320);
  // Counts the pixels in rows y0 up to but not including y1 that are not black. The mask drops
  // alpha, or opaque black would count as lit.
  auto litIn = [&](int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < rgba->w; ++x) n += (static_cast<Uint32*>(rgba->pixels)[y * (rgba->pitch / 4) + x] & 0xffffff) != 0;
    return n;
  };
  // All three counts must be taken before the surface is freed, because litIn reads its pixels
  // through a reference.
  int jewelPixels = litIn(0, 160), textPixels = litIn(240, 300), between = litIn(180, 230);
  SDL_FreeSurface(rgba);
  std::filesystem::remove(file);
  EXPECT_GT(jewelPixels, 1500);  // the 64 px jewel
  EXPECT_GT(textPixels, 150);    // the glyphs
  EXPECT_EQ(between, 0);         // and nothing where nothing was drawn
}

}  // namespace

TEST_F(SurfaceTarget, AnUnchangedFrameIsNotDrawnAgainUntilTheWindowNeedsIt) {
  renderer->present = true;  // as on a window (the software renderer's present is harmless here)
  DrawCommand fill;
  fill.kind = DrawCommand::Kind::Fill;
  fill.x = fill.y = 0.f;
  fill.w = fill.h = 50.f;
  fill.color = Color{1.f, 0.f, 0.f, 1.f};
  std::vector<DrawCommand> list{fill};
  struct Step {
    const char* what;
    std::function<void()> change;
    bool draws;
  } steps[] = {
      {"first frame", [] {}, true},
      {"same list", [] {}, false},
      {"same list again", [] {}, false},
      {"exposed window", [&] { renderer->Invalidate(); }, true},
      {"a command moved", [&] { list[0].x = 10.f; }, true},
      {"a colour changed", [&] { list[0].color.a = 0.5f; }, true},
      {"a text changed", [&] { list[0].text = "x"; }, true},
      {"still", [] {}, false},
  };
  // The steps build on each other: changes to the list stay, and each frame is compared with the
  // one before. Reordering them would alter which frames should draw. The last step changes
  // nothing and shows that drawing stops again after a run of changes.
  for (auto& s : steps) {
    s.change();
    renderer->Present(list, Color::Black());
    EXPECT_EQ(renderer->drewLast(), s.draws) << s.what;
  }
  // The list is the same as in the last step, so only the clear colour can cause this drawing.
  renderer->Present(list, Color::White());
  EXPECT_TRUE(renderer->drewLast()) << "a new clear colour";
}

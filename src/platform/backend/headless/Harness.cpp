/*
 * Runs the engine without a window, one fixed-length frame at a time, for tests. Construction
 * resets the process-wide engine, input and device state, picks a private data directory and
 * installs hooks; destruction takes this down again. Because that state is shared, two harnesses
 * must not be alive at once. Pointer and back calls only queue input, so a test steps frames
 * afterwards to let the engine act on it.
 */
#include "platform/backend/headless/Harness.h"

#include <atomic>
#include <cmath>
#include <unistd.h>

#include "platform/device/Device.h"
#include "platform/device/Paths.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ServiceRegistry.h"
#include "platform/render/RuntimeArt.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/res/Resources.h"
#include "platform/store/Settings.h"

namespace fs = std::filesystem;

namespace {
// Numbers the data directories, so harnesses within one process get different paths; the process
// id separates parallel runs.
std::atomic<int> g_harnessCount{0};
}

namespace {
fs::path g_dataRoot;
}  // namespace

// Affects only harnesses built afterwards, as the constructor works out its path once. An empty
// root means the system's temporary directory.
void Harness::SetDataRoot(fs::path root) { g_dataRoot = std::move(root); }

Harness::Harness() : Harness(Options{}) {}

Harness::Harness(Options options) {
  Engine::Reset();
  Input::Reset();
  Device::Reset();
  Resources::ClearOverlays();
  Random::InitState(options.seed);
  Screen::width = options.width;
  Screen::height = options.height;
  Screen::bottomInset = 0.f;
  dataDir_ = (g_dataRoot.empty() ? fs::temp_directory_path() : g_dataRoot) /
             ("lustrane-test-" + std::to_string(getpid()) + "-" + std::to_string(g_harnessCount++));
  // Clears leftovers from an earlier process that had the same id. It runs even when makeDataDir
  // is false, so the directory is then absent.
  fs::remove_all(dataDir_);
  if (options.makeDataDir) fs::create_directories(dataDir_);
  Paths::SetDataDir(dataDir_);
  Device::SetUrlOpener([](const std::string&) { return true; });  // never launch a browser from tests
  auto& hooks = Engine::GetHooks();
  hooks.readInput = [] { Input::BeginFrame(); };
  Renderer::InstallHooks();  // recorded draw list and pointer dispatch, as on the desktop
  // Emptied before the Settings hook is pushed, so hooks from an earlier harness do not pile up.
  hooks.endOfFrame.clear();
  if (options.openSettings && !options.settingsOnDisk) {
    Settings::OpenInMemory();  // its EndFrame has nothing to hand on
    ownsSettings_ = true;
  } else if (options.openSettings) {
    Settings::Open(dataDir_);
    ownsSettings_ = true;
    hooks.endOfFrame.push_back([] { Settings::EndFrame(); });
  }
}

// The engine is reset first, while services, runtime art and settings are still in place for its
// teardown.
Harness::~Harness() {
  Engine::Reset();
  for (auto& f : Engine::GetHooks().cancelOutside) f();
  ServiceRegistry::Clear();
  RuntimeArt::Clear();
  auto& hooks = Engine::GetHooks();
  hooks.endOfFrame.clear();
  hooks.draw = nullptr;
  if (ownsSettings_) Settings::Close();
  Resources::ClearOverlays();
  Input::Reset();
  Device::Reset();
  Paths::SetDataDir({});
  std::error_code ec;
  // The error_code overload reports failure without throwing a filesystem error, which would end
  // the process if it escaped a destructor.
  fs::remove_all(dataDir_, ec);
}

void Harness::LeaveForExit() {
  if (ownsSettings_) Settings::Close();
  // Stops the destructor from closing Settings a second time.
  ownsSettings_ = false;
  std::error_code ec;
  fs::remove_all(dataDir_, ec);
}

void Harness::Step(int frames) {
  for (int i = 0; i < frames; ++i) {
    Engine::Frame(kFrameSeconds);
    if (afterFrame) afterFrame();
  }
}

// Counts 60 frames to the second and rounds to the nearest: 0.26 s is 15.6, so 16 frames.
void Harness::RunSeconds(float seconds) { Step(static_cast<int>(std::lround(seconds * 60.0))); }

// Tests the condition before each frame and once after the last, so one that already holds costs
// no frames and a limit of 0 still checks once.
bool Harness::RunUntil(const std::function<bool()>& done, float maxSeconds) {
  int frames = static_cast<int>(std::lround(maxSeconds * 60.0));
  for (int i = 0; i < frames; ++i) {
    if (done()) return true;
    Step(1);
  }
  return done();
}

void Harness::LoadScene(const std::string& name) {
  SceneManager::LoadScene(name);
  Step(1);
}

void Harness::Press(Vector2 px) { Input::QueuePointerDown(px); }
void Harness::Release(Vector2 px) { Input::QueuePointerUp(px); }
void Harness::Move(Vector2 px) { Input::QueuePointerMove(px); }
void Harness::PressWorld(Vector3 world) {
  // Without a main camera nothing is queued and the press is silently dropped.
  if (Camera::main) Press(Camera::main->WorldToScreenPoint(world).xy());
}

void Harness::ReleaseWorld(Vector3 world) {
  if (Camera::main) Release(Camera::main->WorldToScreenPoint(world).xy());
}

void Harness::PressBack() { Input::QueueBack(); }

void Harness::SetScreenSize(int width, int height) {
  Screen::width = width;
  Screen::height = height;
}

void Harness::OverlayResource(const std::string& name, std::string text) { Resources::SetOverlay(name, std::move(text)); }

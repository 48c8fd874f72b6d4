/*
 * Lets a bot play the desktop game and records the play as a replay, through two hooks on the
 * engine's frame. The input hook notes presses, moves, releases and Escape; the end-of-frame hook
 * stores each frame's length and, while the play scene shows, the end state and frame count. Both
 * work on the single State behind S(). StartRecording has to come before the frames to be kept and
 * SaveRecording after them.
 */
#include "sim/DesktopPlay.h"

#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "services/Analytics.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/store/Settings.h"
#include "progress/DataLoader.h"
#include "sim/Bot.h"
#include "sim/Replay.h"

namespace {

struct State {
  std::unique_ptr<BotDriver> bot;
  bool recording = false;
  Replay replay;
  bool held = false;
  Vector2 last;
  bool hooked = false;
};
State& S() {
  static State s;
  return s;
}

void Note(SimInput::Kind k, Vector2 px) {
  // The simulator's first frame builds the scene the desktop built before its loop.
  S().replay.inputs.push_back({Time::frameCount + 2, k, px});
}

// StartBot and StartRecording both come here; without the flag a second install would chain the
// input hook onto itself and note each event twice.
void Hook() {
  if (S().hooked) return;
  S().hooked = true;
  auto& hooks = Engine::GetHooks();
  hooks.readInput = [prev = hooks.readInput] {
    State& s = S();
    if (s.bot) s.bot->Tick();
    if (prev) prev();
    if (!s.recording) return;
    const Vector2 px = Input::mousePosition.xy();
    if (Input::GetMouseButtonDown()) {
      Note(SimInput::Kind::Down, px);
      s.held = true;
      s.last = px;
    }
    // A drag is stored only where the pointer moved, so holding still adds no events.
    if (s.held && Input::GetMouseButton() && (px.x != s.last.x || px.y != s.last.y)) {
      Note(SimInput::Kind::Move, px);
      s.last = px;
    }
    if (Input::GetMouseButtonUp()) {
      Note(SimInput::Kind::Up, px);
      s.held = false;
    }
    if (Input::GetKeyDown(KeyCode::Escape)) Note(SimInput::Kind::Back, {});
  };
  hooks.endOfFrame.push_back([] {
    State& s = S();
    if (!s.recording) return;
    s.replay.frameSeconds.push_back(Time::unscaledDeltaTime);
    // Kept every frame: at quit the scene is gone.
    if (SceneManager::GetActiveSceneName() == "PlayScene") {
      bool skipped = false;
      for (const std::string& e : Analytics::Recorded())
        skipped = skipped || e.rfind("design LEVEL_ERROR_LOG:Level_", 0) == 0;
      s.replay.final = SimSession::StateNow(static_cast<int>(s.replay.frameSeconds.size()), skipped);
      s.replay.frames = static_cast<int>(s.replay.frameSeconds.size());
    }
  });
}

}  // namespace

namespace DesktopPlay {

bool StartBot(const std::string& name, bool revive) {
  auto bot = Bot::Make(name);
  if (!bot) return false;
  bot->Seed(1);
  S().bot = std::make_unique<BotDriver>(std::move(bot), revive);
  S().replay.bot = name;
  Hook();
  return true;
}

bool StartRecording(uint64_t seed, int level, bool classic) {
  if (SceneManager::GetActiveSceneName() != "PlayScene") return false;
  Replay& r = S().replay;
  r.seed = seed;
  r.level = level;
  r.classic = classic;
  r.progress = Settings::GetString(DataLoader::KEY_DATA, "");
  // This entry stands for the simulator's first frame, so after one recorded frame the list holds
  // two and frames becomes 2.
  r.frameSeconds = {1.f / 60.f};
  S().recording = true;
  Hook();
  return true;
}

// Inputs lie in frame order, so trimming from the back is enough: with frames at 300, a move at
// 302 goes and one at 300 stays.
std::string SaveRecording(const std::string& path) {
  Replay& r = S().replay;
  // A replay ends with the last frame of the play scene; what followed it is not replayed.
  r.frameSeconds.resize(static_cast<size_t>(r.frames));
  while (!r.inputs.empty() && r.inputs.back().frame > r.frames) r.inputs.pop_back();
  try {
    SaveReplay(r, path);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

}  // namespace DesktopPlay

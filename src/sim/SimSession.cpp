/*
 * Runs the game without a player: sets up a fresh engine, feeds it input, moves it frame by frame
 * and answers questions about its state. The constructor stores settings, progress and map before
 * the scene loads, because the scene reads them. Stepping ends in AfterFrame, which keeps the
 * frame count, the reshuffle count and the times of play start and win. Swipes, taps, drags and
 * clicks are built from Press, Move, Release and Step, and each raw input is recorded with its
 * frame so that Apply can replay it. Game state lives in process-wide singletons, so sessions must
 * not overlap.
 */
#include "sim/SimSession.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string_view>

#include "board/BoardScript.h"
#include "board/GameController.h"
#include "board/JewelSpawner.h"
#include "board/NoMoreMoveController.h"
#include "board/SpawnController.h"
#include "board/Supporter.h"
#include "platform/anim/AnimationClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/store/Settings.h"
#include "play/Timer.h"
#include "progress/CameraMovement.h"
#include "progress/DataLoader.h"
#include "progress/SwitchWorldManager.h"
#include "progress/PLayerInfo.h"
#include "progress/PlayerUtils.h"
#include "scenes/GameScenes.h"
#include "services/Analytics.h"
#include "services/GameConfigAds.h"

namespace {

// The scene shown after the last frame and the frame it arrived in ("scene:NAME" waits a frame
// more, so the scene's components have started).
std::string g_sceneSeen;
// Holds the engine's frame count, not the session's frame_; Condition compares it with the same
// counter.
int g_sceneSince = 0;

// A null reference counts as hidden, and so does an object whose parent is inactive.
bool Active(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }
bool Active(GameObject* o) { return o && o->activeInHierarchy(); }

// The parts of a path ("b/c" → b, c), split once for a whole search.
std::vector<std::string_view> PathParts(std::string_view want) {
  // The parts are views into the caller's text, so that text must outlive the result. A name
  // without a slash gives one part.
  std::vector<std::string_view> parts;
  for (size_t start = 0;;) {
    const size_t slash = want.find('/', start);
    parts.push_back(want.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
    if (slash == std::string_view::npos) return parts;
    start = slash + 1;
  }
}

// Whether the object's path ("a/b/c") ends with `parts` ("b", "c" or "c").
bool PathEndsWith(GameObject* obj, const std::vector<std::string_view>& parts) {
  // Compares from the last part upwards through the parents. Running out of parents before running
  // out of parts is a mismatch.
  Transform* t = &obj->transform;
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    if (!t || t->gameObject->name != *it) return false;
    t = t->parent();
  }
  return true;
}

// The name is asked first: a look-up walks the whole scene and few objects carry the name.
GameObject* FindButtonIn(GameObject* obj, const std::vector<std::string_view>& parts) {
  // An inactive object ends the search of its whole subtree. Otherwise the object is tested before
  // its children, so the first match in depth-first order wins.
  if (!obj->activeInHierarchy()) return nullptr;
  // The RectTransform is required because ClickButton takes the press position from it without a
  // further test.
  if (PathEndsWith(obj, parts))
    if (auto* b = obj->GetComponent<Button>(); b && b->enabled() && b->interactable && obj->GetComponent<RectTransform>())
      return obj;
  for (int i = 0; i < obj->transform.childCount(); ++i)
    if (GameObject* f = FindButtonIn(obj->transform.GetChild(i)->gameObject, parts)) return f;
  return nullptr;
}

}  // namespace

const char* SimInputName(SimInput::Kind k) {
  switch (k) {
    case SimInput::Kind::Down: return "down";
    case SimInput::Kind::Up: return "up";
    case SimInput::Kind::Move: return "move";
    case SimInput::Kind::Back: return "back";
  }
  return "?";
}

// The order matters: the harness comes first, then settings and the map overlay, then the clearing
// of what earlier runs recorded, and last the scene load and its first frame. Clearing after that
// frame would lose its events.
SimSession::SimSession(const SimSetup& setup) : setup_(setup) {
  Log::SetEcho(false);
  Harness::Options options;
  options.seed = setup.seed;
  // The run's folder goes with it and nothing reads the settings file back.
  options.settingsOnDisk = false;
  // Nothing else of a run asks for its data folder, so it is not made unless something does.
  options.makeDataDir = false;
  h_ = std::make_unique<Harness>(options);
  if (!setup.draw) Engine::GetHooks().draw = nullptr;
  // Nothing is drawn: effects' looks need not be posed.
  AnimationClip::SetDecorUnseen(!setup.draw);
  // Integers are asked for first because is_number is also true for them, and they would otherwise
  // be stored as floats. Values that are neither numbers nor strings are skipped.
  for (auto it = setup.prefs.begin(); it != setup.prefs.end(); ++it) {
    if (it->is_number_integer()) Settings::SetInt(it.key(), it->get<int>());
    else if (it->is_number()) Settings::SetFloat(it.key(), it->get<float>());
    else if (it->is_string()) Settings::SetString(it.key(), it->get<std::string>());
  }
  // Written after the prefs, so explicit progress replaces a pref stored under the same key.
  if (setup.progress) {
    Settings::SetString(DataLoader::KEY_DATA, *setup.progress);
    Settings::SetInt(DataLoader::KEY_FRISTTIME, 1);
  }
  levelName_ = setup.classic ? "classic" : std::to_string(setup.level);
  // The rows take the place of the resource with the level's name, for example "Maps/5" for level
  // 5, and so must be laid over it before the scene loads.
  if (setup.map) {
    std::string text;
    for (const std::string& row : *setup.map) text += row + "\n";
    h_->OverlayResource("Maps/" + levelName_, text);
  }
  g_sceneSeen.clear();
  Analytics::ClearRecorded();
  GameConfigAds::ClearRecorded();
  AudioDevice::ClearRecordedCalls();
  RegisterGameScenes();
  PlayerUtils::GiveBack(std::move(DataLoader::MyData));
  if (setup.scene == "PlayScene") {
    // Set again by PreparePlay; let go first, so the last run's list is free to be reused.
    PLayerInfo::MapPlayer.reset();
    PreparePlay(setup.level, setup.classic);
  } else {
    // An entry other than the three named ones counts as coming from home.
    const std::string& e = setup.entry;
    CameraMovement::pStatusMoveFrom = e == "play-next"     ? MOVE_FROME_PLAY_NEXT
                                      : e == "switch-next" ? MOVE_FROME_MAP_SWITCH_NEXT
                                      : e == "switch-per"  ? MOVE_FROME_MAP_SWITCH_PER
                                                           : MOVE_FROM_HOME;
  }
  SceneManager::LoadScene(setup.scene);
  Step(1);
}

// The harness goes first, so the level list is handed back only once the engine has been torn
// down. The decor flag is shared by the process and must be reset for whatever runs next.
SimSession::~SimSession() {
  h_.reset();
  AnimationClip::SetDecorUnseen(false);
  // The next run's load may rewrite this list in place.
  PlayerUtils::GiveBack(std::move(DataLoader::MyData));
}

// Frames are run singly so that AfterFrame sees each one; a reshuffle that began and ended inside
// a larger batch would go uncounted. Zero or fewer frames do nothing.
void SimSession::Step(int frames) {
  for (int i = 0; i < frames; ++i) {
    h_->Step(1);
    AfterFrame();
  }
}

// Runs one engine frame of the given length and counts it as a single frame, however long it is.
void SimSession::StepSeconds(double seconds) {
  Engine::Frame(seconds);
  AfterFrame();
}

void SimSession::AfterFrame() {
  {
    ++frame_;
    if (SceneManager::GetActiveSceneName() != g_sceneSeen) {
      g_sceneSeen = SceneManager::GetActiveSceneName();
      g_sceneSince = Time::frameCount;
    }
    JewelSpawner* sp = JewelSpawner::spawn;
    const bool resp = sp && sp->m_bIsRespawning;
    // Only the change from not respawning to respawning counts, so a reshuffle lasting 40 frames
    // adds one.
    if (resp && !respawning_) ++reshuffles_;
    respawning_ = resp;
    const auto& rec = Analytics::Recorded();
    // The index remembers what was already read, so each event is examined once. The flag then
    // stays set until NewPlay.
    for (; analyticsSeen_ < rec.size(); ++analyticsSeen_)
      if (rec[analyticsSeen_].rfind("design LEVEL_ERROR_LOG:Level_", 0) == 0) skipped_ = true;
    // A negative value means play has not begun; the first frame in play sets it, and later pauses
    // do not move it.
    if (playStart_ < 0 && InPlay()) playStart_ = Time::time;
    // The win check takes the star off the board; the state turns WIN only after the
    // end-of-level sequence, so the star's leaving marks the winning moment.
    if (GameController* gc = GameController::action; winSeconds_ < 0 && gc && playStart_ >= 0 &&
                                                      (gc->GameState == Timer::WIN || (gc->isStar && !gc->JewelStar)))
    {
      // Play that started at 2.5 and was won at 32.5 gives 30. The value is then no longer
      // negative, which keeps this block from running again until NewPlay.
      winSeconds_ = Time::time - playStart_;
      winTimeLeft_ = Timer::timer ? Timer::timer->GameTime : 0.0;
    }
  }
}

// The condition is tested before each frame and once after the last, so one that already holds
// costs no frames. A limit of 1 second allows 60 frames, and a limit of 0 tests just once.
bool SimSession::RunUntil(const std::string& cond, float maxSeconds) {
  const int frames = static_cast<int>(maxSeconds * 60.f + 0.5f);
  for (int i = 0; i < frames; ++i) {
    if (Condition(cond)) return true;
    Step(1);
  }
  return Condition(cond);
}

// An input acts in the next frame to be run, hence the + 1: with 10 frames done it is recorded for
// frame 11.
void SimSession::Record(SimInput::Kind k, Vector2 px) { inputs_.push_back({frame_ + 1, k, px}); }

// Only records and forwards the press; the caller has to run a frame before the game can react to
// it.
void SimSession::Press(Vector2 px) {
  Record(SimInput::Kind::Down, px);
  h_->Press(px);
}
void SimSession::Release(Vector2 px) {
  Record(SimInput::Kind::Up, px);
  h_->Release(px);
}
void SimSession::Move(Vector2 px) {
  Record(SimInput::Kind::Move, px);
  h_->Move(px);
}
void SimSession::Back() {
  Record(SimInput::Kind::Back, {});
  h_->PressBack();
}

// The press gets a frame of its own, and the move and release share the next one, so a swipe takes
// two frames.
void SimSession::SwipePixels(Vector2 a, Vector2 b) {
  Press(a);
  Step(1);
  Move(b);
  Release(b);
  Step(1);
}

void SimSession::SwipeCells(int x1, int y1, int x2, int y2) {
  SwipePixels(BoardScript::CellScreenPoint(x1, y1), BoardScript::CellScreenPoint(x2, y2));
}

// A swipe that ends where it began, so it also records a move to the same point.
void SimSession::TapCell(int x, int y) {
  Vector2 p = BoardScript::CellScreenPoint(x, y);
  SwipePixels(p, p);
}

// With `under` the search stays in that subtree; without it the roots are tried in order and the
// first match is returned, or null.
GameObject* SimSession::FindButton(const std::string& name, GameObject* under) {
  const std::vector<std::string_view> parts = PathParts(name);
  if (under) return FindButtonIn(under, parts);
  for (GameObject* r : GameObject::Roots())
    if (GameObject* f = FindButtonIn(r, parts)) return f;
  return nullptr;
}

bool SimSession::VideoAvailable() { return GameConfigAds::m_instance && GameConfigAds::m_instance->CheckAds_RewardAvailable(); }

namespace {
// A switch-world button of the map (a world object) named `name`, shown and taking presses.
GameObject* FindWorldButton(const std::string& name) {
  // Compares the full name of root objects only, so a path such as "a/b" is not split here.
  for (GameObject* r : GameObject::Roots())
    if (r->name == name && r->activeInHierarchy() && r->GetComponent<SwitchWorldManager>()) return r;
  return nullptr;
}

bool OnScreen(Vector2 px) { return px.x >= 0.f && px.y >= 0.f && px.x <= Screen::width && px.y <= Screen::height; }
}  // namespace

// The map is not scrolled to bring a button into view. A missing or off-screen button returns
// false before any input is recorded or any frame is run.
bool SimSession::TapLevel(int level) {
  GameObject* b = DataLoader::Data ? DataLoader::Data->ButtonOf(level) : nullptr;
  if (!b || !Camera::main) return false;
  Vector3 sp = Camera::main->WorldToScreenPoint(b->transform.position());
  if (!OnScreen(sp.xy())) return false;
  SwipePixels(sp.xy(), sp.xy());
  return true;
}

void SimSession::DragPixels(Vector2 a, Vector2 b, float seconds) {
  // At least one move is made even for a zero duration. For 0.1 s there are 6 moves, at 1/6, 2/6
  // and so on up to exactly b, and with the press and release frames the drag takes 8 frames.
  const int frames = std::max(1, static_cast<int>(std::lround(seconds * 60.f)));
  Press(a);
  Step(1);
  for (int i = 1; i <= frames; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(frames);
    Move(a + (b - a) * t);
    Step(1);
  }
  Release(b);
  Step(1);
}

bool SimSession::ClickButton(const std::string& name, GameObject* under) {
  GameObject* found = FindButton(name, under);
  // World buttons are a fallback, tried only when no UI button matched and the search was not
  // limited to a subtree. They need the camera to turn their position into pixels.
  if (!found && !under)
    if (GameObject* w = FindWorldButton(name); w && Camera::main) {
      Vector3 sp = Camera::main->WorldToScreenPoint(w->transform.position());
      if (!OnScreen(sp.xy())) return false;
      SwipePixels(sp.xy(), sp.xy());
      return true;
    }
  if (!found) return false;
  Vector2 px = found->GetComponent<RectTransform>()->ScreenCenter();
  Press(px);
  Step(1);
  Release(px);
  Step(1);
  return true;
}

// Runs frames until the next one is the input's own, then sends the input without running that
// frame, so several inputs of one frame can be applied in a row. For frame 11 it stops with 10
// done. An input whose frame has passed is sent at once.
void SimSession::Apply(const SimInput& e) {
  while (frame_ + 1 < e.frame) Step(1);
  switch (e.kind) {
    case SimInput::Kind::Down: Press(e.px); break;
    case SimInput::Kind::Up: Release(e.px); break;
    case SimInput::Kind::Move: Move(e.px); break;
    case SimInput::Kind::Back: Back(); break;
  }
}

bool SimSession::InPlay() {
  GameController* gc = GameController::action;
  // Asked before every frame: lengths first, then a compare of known length.
  if (!gc || SceneManager::GetActiveSceneName() != std::string_view("PlayScene")) return false;
  // The PLAYING state is not enough: moves must be allowed, time must be running, and neither the
  // blocking object nor the help panel may be up, or a swipe would not count as play.
  return gc->GameState == Timer::PLAYING && gc->isAllowMoveJewel && !Active(gc->NoSelect) && Time::timeScale > 0.f &&
         Timer::timer && !Active(Timer::timer->objMenuHelp);
}

bool SimSession::Settled() {
  GameController* gc = GameController::action;
  JewelSpawner* sp = JewelSpawner::spawn;
  // Without a board there is nothing to settle, so the answer is false and a wait goes on.
  if (!gc || !sp || !gc->drop) return false;
  if (gc->drop->enabled()) return false;
  if (gc->drop->scriptNoMoreMoveC && gc->drop->scriptNoMoreMoveC->enabled()) return false;
  if (sp->m_bIsRespawning || sp->CheckIsJewelsMoving()) return false;
  // A jewel object that is not in its slot is breaking or sliding into a new power jewel.
  if (GameObject* parent = sp->JewelParent) {
    // The flags above are cheap and asked first; this walk over the jewel objects finds those
    // still on their way out.
    for (int i = 0; i < parent->transform.childCount(); ++i) {
      GameObject* o = parent->transform.GetChild(i)->gameObject;
      auto* j = o->GetComponent<JewelObj>();
      if (!j) continue;
      if (o->destroyPending()) return false;
      const int x = j->X(), y = j->Y();
      // The range test comes first because it guards the array index. A jewel that is off the
      // board, or whose slot holds another, means the board is still changing.
      if (!OnGrib(x, y) || sp->JewelGribScript[x][y].get() != j) return false;
    }
  }
  return true;
}

namespace {
// The screens and panels a dump lists, by the field names that hold them.
template <class F>
void ForEachScreen(F&& f) {
  // The order of these calls is the order of names in a dump. Without a timer its entries are left
  // out altogether.
  if (Timer* t = Timer::timer) {
    f("objMenuHelp", t->objMenuHelp);
    f("PauseUI", t->PauseUI);
    f("ReviveMenuUI", t->ReviveMenuUI);
    f("WinUI", t->WinUI);
    f("LoseUI", t->LoseUI);
    f("objTxLevelComplete", t->objTxLevelComplete);
    f("objTxBonusTime", t->objTxBonusTime);
    f("Nomove", t->Nomove);
  }
  if (Supporter* s = Supporter::sp) f("objRequestHintTable", Ref<GameObject>(s->objRequestHintTable));
}
}  // namespace

// The text is compared by content, and a name not in the list gives false, as a hidden screen
// does.
bool SimSession::Shown(const char* screen) {
  bool shown = false;
  ForEachScreen([&](const char* name, const Ref<GameObject>& o) {
    if (!shown && std::strcmp(name, screen) == 0) shown = Active(o);
  });
  return shown;
}

bool SimSession::Shown(Panel panel) {
  Timer* t = Timer::timer;
  switch (panel) {
    case Panel::Help: return t && Active(t->objMenuHelp);
    case Panel::HintOffer: return Supporter::sp && Active(Supporter::sp->objRequestHintTable);
    case Panel::Revive: return t && Active(t->ReviveMenuUI);
    case Panel::Pause: return t && Active(t->PauseUI);
    case Panel::Win: return t && Active(t->WinUI);
  }
  return false;
}

// Each Panel value is used as a bit position, so a panel of value 3 sets 8. The lose screen has no
// Panel case above and uses kLoseShown, which must stay clear of those bits.
unsigned SimSession::ShownPanels() {
  unsigned bits = 0;
  auto bit = [](Panel p) { return 1u << static_cast<unsigned>(p); };
  if (Timer* t = Timer::timer) {
    if (Active(t->objMenuHelp)) bits |= bit(Panel::Help);
    if (Active(t->ReviveMenuUI)) bits |= bit(Panel::Revive);
    if (Active(t->PauseUI)) bits |= bit(Panel::Pause);
    if (Active(t->WinUI)) bits |= bit(Panel::Win);
    if (Active(t->LoseUI)) bits |= kLoseShown;
  }
  if (Supporter::sp && Active(Supporter::sp->objRequestHintTable)) bits |= bit(Panel::HintOffer);
  return bits;
}

std::vector<std::string> SimSession::Screens() {
  std::vector<std::string> out;
  ForEachScreen([&](const char* name, const Ref<GameObject>& o) {
    if (Active(o)) out.push_back(name);
  });
  return out;
}

// An unknown condition is simply false, so RunUntil would use up its whole time limit on it.
bool SimSession::Condition(const std::string& c) {
  if (c == "map-ready") return DataLoader::Data && DataLoader::Data->buildStep >= 5;
  if (c == "popup-open") return CameraMovement::mcamera && CameraMovement::mcamera->isPopup;
  // The name starts after the six characters of "scene:". A load still pending makes the condition
  // false even if the active name already matches.
  if (c.rfind("scene:", 0) == 0)
    return SceneManager::GetActiveSceneName() == c.substr(6) && SceneManager::PendingScene().empty() &&
           Time::frameCount > g_sceneSince;
  if (c == "playing") return InPlay();
  if (c == "settled") return Settled();
  if (c == "win-screen") return Timer::timer && Active(Timer::timer->WinUI);
  if (c == "lose-screen") return Timer::timer && Active(Timer::timer->LoseUI);
  if (c == "revive-offer") return Timer::timer && Active(Timer::timer->ReviveMenuUI);
  return false;
}

// The position in the analytics list is kept, so a skip event of the earlier play is not read
// again.
void SimSession::NewPlay() {
  playStart_ = -1.0;
  winSeconds_ = -1.0;
  skipped_ = false;
  reshuffles_ = 0;
}

// The recorded win stays true after the win screen closes, until NewPlay; the screen itself covers
// a win that was not timed. Lost looks only at what is shown now.
bool SimSession::Won() const { return winSeconds_ >= 0 || (Timer::timer && Active(Timer::timer->WinUI)); }
bool SimSession::Lost() const { return Timer::timer && Active(Timer::timer->LoseUI); }

// Measured in game time, and 0 until play has begun.
double SimSession::PlaySeconds() const { return playStart_ < 0 ? 0.0 : Time::time - playStart_; }

// Missing singletons give the same defaults as in a scenario's dump. The number of random draws
// tells apart two runs whose boards look alike but which consumed different amounts of randomness.
nlohmann::json SimSession::StateNow(int frame, bool skipped) {
  nlohmann::json j;
  j["frame"] = frame;
  j["scene"] = SceneManager::GetActiveSceneName();
  j["board"] = BoardScript::Dump();
  j["GameState"] = GameController::action ? GameController::action->GameState : -1;
  j["GameTime"] = Timer::timer ? Timer::timer->GameTime : 0.f;
  j["Score"] = PLayerInfo::Info ? PLayerInfo::Info->Score : 0;
  j["CellNotEmpty"] = GameController::action ? GameController::action->CellNotEmpty : 0;
  j["draws"] = Random::DrawCount();
  j["skipped"] = skipped;
  return j;
}

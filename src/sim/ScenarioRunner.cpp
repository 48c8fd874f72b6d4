/*
 * Drives a SimSession through a scenario's steps and compares its dumps with what the scenario
 * expects. RunScenario turns the scenario into a SimSetup, then plays the steps one after another;
 * a dump step calls DumpState for the live singletons, adds the log lines, events and sounds
 * gathered since the previous dump, and tests the result with Matches. Failed expectations and
 * waits that time out are collected and the run goes on, while an error from placing a board ends
 * the loop. The log listener is in place before the session is built, so lines from start-up reach
 * the first dump.
 */
#include "sim/ScenarioRunner.h"

#include <cmath>
#include <memory>

#include "board/BoardScript.h"
#include "board/CellObj.h"
#include "board/EffectSpawner.h"
#include "board/GameController.h"
#include "board/GribManager.h"
#include "board/JewelSpawner.h"
#include "board/Supporter.h"
#include "platform/device/Device.h"
#include "platform/audio/AudioDevice.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/store/Settings.h"
#include "play/Timer.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progress/CameraMovement.h"
#include "progress/DataLoader.h"
#include "progress/Map.h"
#include "progress/PLayerInfo.h"
#include "progress/SwitchWorldManager.h"
#include "services/Analytics.h"
#include "shell/SoundController.h"
#include "sim/SimSession.h"

using nlohmann::json;

namespace {

// Fractions are dropped by the casts, so (3.0, 7.0) becomes [3, 7].
json Pos(Vector2 p) { return json::array({static_cast<int>(p.x), static_cast<int>(p.y)}); }

// Builds the rows from y = 8 down to 0, so the first string is the top of the board. A cell reads
// "type/effect", as in "1/0", and a missing cell, or a missing manager, reads "#".
json CellRows() {
  json rows = json::array();
  GribManager* gm = GribManager::cell;
  for (int y = 8; y >= 0; --y) {
    std::string row;
    for (int x = 0; x < kGribColumns; ++x) {
      if (x) row += ' ';
      CellObj* c = gm ? gm->GribCellObj[x][y].get() : nullptr;
      row += c ? std::to_string(c->cell.CellType) + "/" + std::to_string(c->cell.CellEffect) : "#";
    }
    rows.push_back(row);
  }
  return rows;
}

// A key that was never stored gives null, which keeps it apart from a stored 0 or empty string.
// The visit lets the stored value keep its own type in the JSON.
json PrefValue(const std::string& key) {
  const auto& all = Settings::Store().All();
  auto it = all.find(key);
  if (it == all.end()) return nullptr;
  return std::visit([](const auto& v) { return json(v); }, it->second);
}

// The clip index a recorded one-shot stands for (a combo chime is the jewel break, 1).
int ClipIndex(const std::string& name) {
  SoundController* sc = SoundController::Sound;
  if (!sc) return -1;
  // The first clip with the name wins, and the combo clips are asked only afterwards, so a name
  // found in both lists gives its index in SoundClips.
  for (size_t i = 0; i < sc->SoundClips.size(); ++i)
    if (sc->SoundClips[i] && sc->SoundClips[i]->name == name) return static_cast<int>(i);
  for (auto& c : sc->ComboClips)
    if (c && c->name == name) return 1;
  return -1;
}

// Numbers within 1e-3; a string ending in "…" matches any text it begins; a list or an object matches
// when each of its entries does; the lists of one run's log, events and sounds need only hold
// what is wanted.
bool Matches(const std::string& key, const json& want, const json& got) {
  // Both sides are compared as doubles, so an expected 3 matches a dumped 3.0005 but not 3.002.
  if (want.is_number() && got.is_number()) return std::fabs(want.get<double>() - got.get<double>()) <= 1e-3;
  static const std::string kMore = "\u2026";
  if (want.is_string() && got.is_string()) {
    const std::string& w = want.get_ref<const std::string&>();
    const std::string& g = got.get_ref<const std::string&>();
    // The prefix is what stands before the ellipsis: "ab…" matches "abc" but not "a", and the
    // ellipsis alone matches any string.
    if (w.size() >= kMore.size() && w.compare(w.size() - kMore.size(), kMore.size(), kMore) == 0)
      return g.compare(0, w.size() - kMore.size(), w, 0, w.size() - kMore.size()) == 0;
    return w == g;
  }
  // Keys found only in the dump are ignored, so an expectation may name just the part it cares
  // about. A wanted key the dump lacks fails at once.
  if (want.is_object() && got.is_object()) {
    for (auto it = want.begin(); it != want.end(); ++it)
      if (!got.contains(it.key()) || !Matches(it.key(), *it, got[it.key()])) return false;
    return true;
  }
  // Other lists must have the same length and agree position by position. The key is passed down
  // unchanged, so nested lists follow the same rule and numbers in them keep their tolerance.
  if (key != "log" && key != "events" && key != "sounds" && want.is_array() && got.is_array()) {
    if (want.size() != got.size()) return false;
    for (size_t i = 0; i < want.size(); ++i)
      if (!Matches(key, want[i], got[i])) return false;
    return true;
  }
  // Each wanted entry is searched from the start, so order does not matter, two equal wanted
  // entries can be met by one recorded entry, and an empty wanted list passes. Numbers here need
  // exact equality, since Matches is not called on the entries.
  if ((key == "log" || key == "events" || key == "sounds") && want.is_array() && got.is_array()) {
    // Each wanted entry must show; a string matches an entry that contains it.
    for (const json& w : want) {
      bool found = false;
      for (const json& g : got)
        if (w == g || (w.is_string() && g.is_string() && g.get<std::string>().find(w.get<std::string>()) != std::string::npos))
          found = true;
      if (!found) return false;
    }
    return true;
  }
  // Pairs of different types, booleans and nulls end here, so an expected null holds only for a
  // null in the dump.
  return want == got;
}

// Long values (the stored progress) cut short in messages.
std::string Short(std::string s) {
  if (s.size() > 240) s = s.substr(0, 240) + "...";
  return s;
}

}  // namespace

namespace {
// The world map's part of a dump: null where no map is shown.
void DumpMap(json& d, const std::vector<int>& buttons) {
  // The camera component decides whether most of these values exist; each key is still written,
  // with null in place of the value, so the dump has the same shape in every scene.
  CameraMovement* cam = CameraMovement::mcamera;
  DataLoader* dl = DataLoader::Data;
  d["camera_y"] = cam ? json(cam->transform->localPosition.y) : json(nullptr);
  d["content_y"] = cam && cam->container ? json(cam->container->anchoredPosition.y) : json(nullptr);
  d["popup"] = cam && cam->isPopup && cam->map ? json(cam->map->Level()) : json(nullptr);
  if (cam && cam->isPopup) {
    int stars = 0;
    // A popup star counts when its image shows the same sprite as star[0]; empty image slots count
    // as 0.
    for (const auto& im : cam->popupStars) stars += im && im->sprite == cam->star[0] ? 1 : 0;
    d["popup_texts"] = {{"stars", stars},
                        {"best", cam->popupBest ? cam->popupBest->text : ""},
                        {"level", cam->popupLevel ? cam->popupLevel->text : ""}};
  } else {
    d["popup_texts"] = nullptr;
  }
  d["marker"] = cam && cam->StarPoint ? json::array({cam->StarPoint->transform.localPosition.x,
                                                     cam->StarPoint->transform.localPosition.y})
                                      : json(nullptr);
  d["enableclick"] = dl ? json(DataLoader::enableclick) : json(nullptr);
  json sw = json::object();
  // Only active root objects are looked at, and the entries are keyed by object name. An empty
  // object therefore means a map without an active switch, while null means no map camera.
  for (GameObject* r : GameObject::Roots())
    if (auto* m = r->activeInHierarchy() ? r->GetComponent<SwitchWorldManager>() : nullptr) sw[r->name] = m->StateName();
  d["switch"] = cam ? sw : json(nullptr);
  d["buttons"] = nullptr;
  // Null for the whole key says no levels were asked for; null inside the object says that level
  // has no button.
  if (!buttons.empty()) {
    json b = json::object();
    for (int level : buttons) {
      GameObject* o = dl ? dl->ButtonOf(level) : nullptr;
      Map* m = o ? o->GetComponent<Map>() : nullptr;
      b[std::to_string(level)] = m ? json(m->StateName()) : json(nullptr);
    }
    d["buttons"] = b;
  }
}
}  // namespace

// Reads the singletons as they stand and runs no frame, so taking a dump does not advance the
// game. Singletons that do not exist give defaults, such as -1 for GameState and 0 for Score. Of
// the session itself only the frame count is read.
json DumpState(const SimSession& s, const std::string& label, const std::vector<std::string>& prefs,
               const std::vector<int>& buttons) {
  GameController* gc = GameController::action;
  json d;
  d["label"] = label;
  d["frame"] = s.frame();
  d["time"] = Time::time;
  d["scene"] = SceneManager::GetActiveSceneName();
  d["mode"] = PLayerInfo::MODE == PLayerInfo::MODE_LEVEL ? "level" : "classic";
  d["level"] = PLayerInfo::MapPlayer ? PLayerInfo::MapPlayer->Level() : 0;
  d["GameState"] = gc ? gc->GameState : -1;
  d["GameTime"] = Timer::timer ? Timer::timer->GameTime : 0.f;
  d["Score"] = PLayerInfo::Info ? PLayerInfo::Info->Score : 0;
  d["ComboCount"] = EffectSpawner::effect ? EffectSpawner::effect->ComboCount : 0;
  d["CellNotEmpty"] = gc ? gc->CellNotEmpty : 0;
  d["isShowStar"] = gc && gc->isShowStar;
  d["isStar"] = gc && gc->isStar;
  Supporter* sp = Supporter::sp;
  d["m_iHintTime"] = sp ? sp->m_iHintTime : 0;
  // A hint needs both of its objects; with one gone the stored positions are not reported.
  d["hint"] = sp && sp->AvaiableObj[0] && sp->AvaiableObj[1] ? json::array({Pos(sp->AvaiableMove[0]), Pos(sp->AvaiableMove[1])})
                                                             : json(nullptr);
  d["timeScale"] = Time::timeScale;
  d["board"] = BoardScript::Dump();
  d["cells"] = CellRows();
  json moving = json::array();
  // Moving jewels are listed column by column, each as [x, y], so the order does not depend on
  // which began to move first.
  if (JewelSpawner* js = JewelSpawner::spawn)
    for (int x = 0; x < kGribColumns; ++x)
      for (int y = 0; y < kGribRows; ++y)
        if (JewelObj* j = js->JewelGribScript[x][y].get(); j && j->isMove) moving.push_back({x, y});
  d["moving"] = moving;
  d["screens"] = SimSession::Screens();
  json p = json::object();
  for (const std::string& k : prefs) p[k] = PrefValue(k);
  d["prefs"] = p;
  DumpMap(d, buttons);
  return d;
}

// The caller gets dumps twice: through onDump while the run goes on, and in the result at the end.
// Both hold the expected values' keys, even for an expectation that failed.
ScenarioRun RunScenario(const Scenario& sc, const std::function<void(const json&)>& onDump) {
  ScenarioRun run;
  auto log = std::make_shared<std::vector<std::string>>();
  // The listener holds its own share of the list, so the list lives as long as either the listener
  // or this function needs it.
  Log::SetListener([log](Log::Level, std::string_view text) { log->emplace_back(text); });
  SimSetup setup;
  setup.classic = sc.mode == "classic";
  setup.level = sc.level;
  setup.seed = sc.seed;
  if (sc.map) {
    // Scenario rows may space their codes; the map reader wants bare commas.
    std::vector<std::string> rows;
    // Only the space character is dropped, so "1, 2" becomes "1,2"; other characters reach the map
    // reader unchanged.
    for (const std::string& r : *sc.map) {
      std::string t;
      for (char c : r)
        if (c != ' ') t += c;
      rows.push_back(t);
    }
    setup.map = rows;
  }
  setup.progress = sc.progress;
  setup.prefs = sc.prefs;
  setup.scene = sc.scene;
  setup.entry = sc.entry;
  {
    // The inner block ends the session before the listener is removed, so what is logged during
    // teardown still goes to the list, though no dump reports it.
    SimSession s(setup);
    // Starting at 0 is right because the session's constructor clears the recorded events before
    // its first frame, so events of that frame reach the first dump.
    size_t eventsSeen = 0;
    // Only run.error stops the loop; entries in run.failures do not, so one run can report several
    // failures.
    for (size_t i = 0; i < sc.steps.size() && run.error.empty(); ++i) {
      const ScenarioStep& st = sc.steps[i];
      const std::string where = "steps[" + std::to_string(i) + "]";
      auto cell = [&](int k) { return BoardScript::CellScreenPoint(static_cast<int>(st.xy[k]), static_cast<int>(st.xy[k + 1])); };
      using K = ScenarioStep::Kind;
      switch (st.kind) {
        case K::Frames: s.Step(st.frames); break;
        // Seconds become whole frames at 60 a second, rounded to the nearest: 0.5 gives 30 frames
        // and 0.005 gives none.
        case K::Seconds: s.Step(static_cast<int>(std::lround(st.seconds * 60.0))); break;
        case K::Until:
          if (!s.RunUntil(st.until, st.maxSeconds))
            run.failures.push_back(where + ".until: \"" + st.until + "\" not reached within " +
                                   std::to_string(st.maxSeconds) + " s");
          break;
        case K::Board:
          if (std::string e = BoardScript::Place(st.board); !e.empty()) run.error = where + ".board: " + e;
          break;
        case K::Draws: Random::QueueInts(st.draws); break;
        case K::Values: Random::QueueFloats(st.values); break;
        case K::Swipe: s.SwipeCells(int(st.xy[0]), int(st.xy[1]), int(st.xy[2]), int(st.xy[3])); break;
        case K::SwipePx: s.SwipePixels({st.xy[0], st.xy[1]}, {st.xy[2], st.xy[3]}); break;
        case K::Tap: s.TapCell(int(st.xy[0]), int(st.xy[1])); break;
        // Press and release are separate steps so that a scenario can wait or dump while the
        // finger is down. Each runs one frame, which lets the game see it before the next step.
        case K::Press:
          s.Press(cell(0));
          s.Step(1);
          break;
        case K::Release:
          // The pointer is moved to the release cell first, so the lift happens where the step
          // says even if the press was elsewhere.
          s.Move(cell(0));
          s.Release(cell(0));
          s.Step(1);
          break;
        case K::Back:
          s.Back();
          s.Step(1);
          break;
        case K::Quit:  // the window closed: the game's quit moment, then nothing more runs
          Device::NotifyQuit();
          break;
        case K::TapLevel:
          if (!s.TapLevel(st.level))
            run.failures.push_back(where + ".tap_level: level " + std::to_string(st.level) + "'s button is not on screen");
          break;
        case K::DragPx: s.DragPixels({st.xy[0], st.xy[1]}, {st.xy[2], st.xy[3]}, st.seconds); break;
        case K::Button:
          if (!s.ClickButton(st.name)) run.failures.push_back(where + ".button: no button \"" + st.name + "\" shows");
          break;
        case K::Dump: {
          // The state is taken first, and the three recordings that DumpState leaves to its caller
          // are added after it.
          json d = DumpState(s, st.name, st.prefs, st.buttons);
          d["log"] = *log;
          log->clear();
          const auto& rec = Analytics::Recorded();
          json ev = json::array();
          // The list is walked with an index and not cleared, because the session keeps an index
          // of its own into the same list and a cleared list would leave that index past the end.
          for (; eventsSeen < rec.size(); ++eventsSeen) ev.push_back(rec[eventsSeen]);
          d["events"] = ev;
          json sounds = json::array();
          for (const std::string& call : AudioDevice::RecordedCalls())
            if (call.rfind("oneshot ", 0) == 0) {
              // Takes the word after the eight characters of "oneshot ", up to the next space or
              // the end: "oneshot pop 0.5" gives "pop".
              std::string name = call.substr(8, call.find(' ', 8) == std::string::npos ? std::string::npos : call.find(' ', 8) - 8);
              sounds.push_back(ClipIndex(name));
            }
          AudioDevice::ClearRecordedCalls();
          d["sounds"] = sounds;
          for (auto it = st.expect.begin(); it != st.expect.end(); ++it) {
            // Indexing adds a missing key as null, so a wanted key the dump did not hold is
            // compared with null.
            const json& got = d[it.key()];
            if (!Matches(it.key(), *it, got))
              run.failures.push_back(where + " (dump \"" + st.name + "\"): " + it.key() + " is " + Short(got.dump()) +
                                     ", expected " + Short(it->dump()));
          }
          // The callback runs after the checks and before the move, since the dump is empty once
          // it has been moved into the result.
          if (onDump) onDump(d);
          run.dumps.push_back(std::move(d));
          break;
        }
      }
    }
  }
  Log::SetListener(nullptr);
  return run;
}

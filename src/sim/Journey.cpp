/*
 * Plays a run of levels through the real scenes by pressing buttons, and reports each level as a
 * JSON line. RunJourney drives one Trip: Start creates the session and brings it to the first
 * level popup, Level goes from one popup to the next, and Cloud saves or loads through the
 * settings panel. Nearly every step waits for a named condition with a time limit, and a miss goes
 * through Fail, which turns into a false result that ends the journey. The popup left open by one
 * step is what the next one starts from.
 */
#include "sim/Journey.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include <unistd.h>
#include <ostream>

#include <nlohmann/json.hpp>

#include "platform/engine/GameObject.h"
#include "platform/engine/ServiceRegistry.h"
#include "platform/net/Http.h"
#include "platform/services/NetworkGamesService.h"
#include "services/GameServiceManager.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/store/Settings.h"
#include "play/Timer.h"
#include "progress/CameraMovement.h"
#include "progress/DataLoader.h"
#include "progress/PlayerUtils.h"
#include "progress/Worlds.h"
#include "sim/Bot.h"
#include "sim/SimSession.h"

using nlohmann::json;

namespace {

// Stored progress with levels 1 … won won (one star each).
std::string WonUpTo(int won) {
  std::string s;
  // One entry is written past the won ones, for the level to be played next, but never more than
  // 5000. With won at 2 there are two starred entries and a third with zeros.
  for (int l = 1; l <= won + 1 && l <= 5000; ++l) s += l <= won ? "False,1,1000,2," : "False,0,0,2,";
  return s;
}

// Compares the marker with the level's button in x and y only, with a small tolerance for float
// rounding. A missing camera, marker, data or button counts as not there.
bool MarkerOn(int level) {
  CameraMovement* cam = CameraMovement::mcamera;
  GameObject* b = DataLoader::Data ? DataLoader::Data->ButtonOf(level) : nullptr;
  if (!cam || !cam->StarPoint || !b) return false;
  Vector3 m = cam->StarPoint->transform.localPosition, p = b->transform.localPosition;
  return std::fabs(m.x - p.x) < 1e-3f && std::fabs(m.y - p.y) < 1e-3f;
}

// Keeps references to the options and the error stream, so both must outlive it. The session
// exists only once Start has made it, and the other methods use it without a check, so Start comes
// first.
class Trip {
 public:
  Trip(const JourneyOptions& o, std::ostream& err) : o_(o), err_(err) {}

  // Always returns false, so a caller can write "step || Fail(...)" or return it directly. It
  // reads the session's frame, so it may only be called after the session is made.
  bool Fail(const std::string& why) {
    err_ << "lustrane-sim journey: " << why << " (frame " << s_->frame() << ", scene "
         << SceneManager::GetActiveSceneName() << ")\n";
    return false;
  }
  bool Until(const std::string& cond, float seconds) {
    return s_->RunUntil(cond, seconds) || Fail("\"" + cond + "\" not reached within " + std::to_string(seconds) + " s");
  }
  bool Button(const std::string& name, GameObject* under = nullptr) {
    return s_->ClickButton(name, under) || Fail("no button \"" + name + "\" shows");
  }

  // From the launch scene to the first level's popup on its map.
  bool Start() {
    SimSetup setup;
    setup.scene = "LoadingScene";
    setup.seed = o_.seed;
    // A journey from level 1 needs no stored progress. One from level 40 stores 39 wins and names
    // level 40 and the map scene of its world in the settings, so the map opens there.
    if (o_.from > 1) {
      setup.progress = WonUpTo(o_.from - 1);
      setup.prefs = {{"FIRST_TIME_OPEN_GAME", "NO"},
                     {"LASTLEVEL", o_.from},
                     {"CUR_MAP_SCENE", Worlds::SceneName(Worlds::OfLevel(o_.from))}};
    }
    s_ = std::make_unique<SimSession>(setup);
    // Signing in comes before any waiting on scenes, so the service is in place when the levels
    // are won.
    if (!o_.servicesUrl.empty() && !SignIn()) return false;
    return Until("scene:HomeScene", 12.f) && Button("Play") && Until("map-ready", 10.f) && Until("popup-open", 5.f);
  }

  // Frames until `done` holds, also waiting on the network: at most `wallSeconds` of real time.
  template <class F>
  bool Wait(F done, double wallSeconds, const std::string& what) {
    // The limit is real time, because a server's answer does not come sooner when the simulator
    // runs frames quickly. The steady clock is not moved by changes to the system time.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (!done()) {
      // Checked only while the condition still fails, so one met during the last round counts even
      // if the time has just run out.
      if (std::chrono::steady_clock::now() > end) return Fail(what + " did not happen within " + std::to_string(wallSeconds) + " s");
      s_->Step(1);
      Http::Poll(2);
    }
    return true;
  }

  // Signs in to the server's games service with the journey's player name, as the sign-in
  // prompt would after the player typed it.
  bool SignIn() {
    if (!o_.caFile.empty()) Http::SetCaFile(o_.caFile);
    std::filesystem::path dir = o_.dataDir;
    // The process id in the name keeps journeys running at the same time out of each other's
    // sign-in data.
    if (dir.empty()) dir = std::filesystem::temp_directory_path() / ("lustrane-journey-" + std::to_string(::getpid()));
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    auto service = std::make_shared<NetworkGamesService>(o_.servicesUrl, dir);
    ServiceRegistry::Provide<games::GamesService>(service);
    std::optional<games::Status> st;
    service->SignIn(o_.player, [&st](games::Status s) { st = s; });
    if (!Wait([&] { return st.has_value(); }, 15.0, "the sign-in")) return false;
    if (*st != games::Status::Success) return Fail(std::string("sign-in refused: ") + games::StatusName(*st));
    // Set only after the server has accepted the sign-in; a refusal or a timeout returns before
    // this.
    Settings::SetInt(GameServiceManager::KEY_LOGIN, 1);
    return true;
  }

  // The map's settings panel: its save or load button, then the manager's message.
  bool Cloud(const std::string& action, json& line) {
    s_->Back();  // the level popup closes
    s_->Step(30);
    // Cleared so that a message left from an earlier action cannot satisfy the waits below.
    GameServiceManager::strMes.clear();
    if (!Button("Settings")) return false;
    s_->Step(20);
    if (!Button(action == "save" ? "Save" : "Load")) return false;
    if (action == "load") {
      // An error message also ends the wait. No "Game0" button shows then, so the click is passed
      // over, the next wait ends at once on the same message, and the last check reports it.
      if (!Wait([] { return SimSession::FindButton("Game0") != nullptr ||
                            GameServiceManager::strMes.find("Error") != std::string::npos; },
                15.0, "the saved-game list"))
        return false;
      s_->Step(20);
      if (SimSession::FindButton("Game0") && !Button("Game0")) return false;
    }
    const std::string want = action == "save" ? " written" : "SaveGameLoaded";
    auto finished = [&want] {
      const std::string& m = GameServiceManager::strMes;
      return m.find(want) != std::string::npos || m.find("Error") != std::string::npos;
    };
    if (!Wait(finished, 15.0, "the cloud " + action)) return false;
    s_->Step(10);
    // Filled in before the verdict, so a cloud action that ended with an error still has its
    // message in the printed line.
    line["cloud"] = action;
    line["message"] = GameServiceManager::strMes;
    PlayerList stored = PlayerUtils().Load();
    int won = 0;
    for (const auto& p : stored) won += p->Stars >= 1 ? 1 : 0;
    line["won_levels"] = won;
    return GameServiceManager::strMes.find(want) != std::string::npos ||
           Fail("the cloud " + action + " ended with \"" + GameServiceManager::strMes + "\"");
  }

  // One level from its popup to the popup of the next; false when the journey cannot go on.
  bool Level(int level, json& line) {
    CameraMovement* cam = CameraMovement::mcamera;
    // The popup must be open for exactly this level; otherwise "Play" would start another one and
    // the checks at the end would look at the wrong entry.
    if (!cam || !cam->isPopup || !cam->map || cam->map->Level() != level)
      return Fail("the popup of level " + std::to_string(level) + " is not open");
    auto bot = Bot::Make(o_.bot);
    PlayResult r;
    int tries = 0;
    while (true) {
      ++tries;
      s_->NewPlay();
      // The first play starts from the map's popup, each later one from the lose screen, whose own
      // "Restart" is asked for.
      if (tries == 1 ? !Button("Play") : !Button("Restart", Timer::timer ? Timer::timer->LoseUI.get() : nullptr))
        return false;
      if (!Until("playing", 10.f)) return false;
      PlayOptions po;
      // The limit counts from the start of the session, so the frames already run are added. At
      // frame 7200 that is 120 + 1500 = 1620 seconds.
      po.maxSeconds = static_cast<float>(s_->frame()) / 60.f + 1500.f;
      r = PlayLevel(*s_, *bot, po);
      if (r.won) break;
      if (r.skipped) break;  // the grid builder wins an unplayable level by itself
      // Only a real loss is played again. With maxTries at 3, the third loss ends the journey, and
      // a play that ran out of time without losing ends it at once.
      if (tries >= o_.maxTries || !s_->Lost()) return Fail("level " + std::to_string(level) + " was not won");
    }
    line["level"] = level;
    line["tries"] = tries;
    line["won"] = r.won || r.skipped;
    line["skipped"] = r.skipped;
    line["stars"] = r.stars;
    line["score"] = r.score;
    line["seconds"] = std::round(r.seconds * 100.0) / 100.0;
    line["swaps"] = r.swaps;
    // A skipped level has no win screen to leave; the code goes straight on to waiting for the
    // map.
    if (!r.skipped) {
      if (!Until("win-screen", 30.f)) return false;
      if (!Button("Next", Timer::timer ? Timer::timer->WinUI.get() : nullptr)) return false;
    }
    const int world = Worlds::OfLevel(level);
    if (!Until("scene:" + Worlds::SceneName(world), 5.f) || !Until("map-ready", 10.f)) return false;
    // The stored progress holds the win, and the next level is open.
    PlayerList stored = PlayerUtils().Load();
    // The list starts at level 1, so level 7 is stored[6] and the level it opens is stored[7]. The
    // size check comes first to keep both reads in range, and level 5000 has no next entry to look
    // at.
    const bool storedOk = stored.size() == 5000 && stored[level - 1]->Stars >= 1 &&
                          (level == 5000 || !stored[level]->Locked);
    line["stored_ok"] = storedOk;
    const int next = level + 1;
    bool markerOk = false;
    if (next > Worlds::LastLevel(world)) {
      // The marker goes to the switch button; once lit, it leads into the next world.
      if (!s_->RunUntil("popup-open", 2.f) && cam) {
        CameraMovement* c = CameraMovement::mcamera;
        Vector3 m = c->StarPoint->transform.localPosition, sw = c->objSwitchWorld->transform.localPosition;
        markerOk = std::fabs(m.x - sw.x) < 1e-3f && std::fabs(m.y - sw.y) < 1e-3f;
      }
      s_->Step(60);  // the switch button lights 2 s after the map started
      line["switched"] = true;
      if (!Button("BtnToWorld" + std::to_string(world + 1)) ||
          !Until("scene:" + Worlds::SceneName(world + 1), 5.f) || !Until("map-ready", 10.f) || !Until("popup-open", 5.f))
        return false;
      // Both halves have to hold: the marker stood on the switch button in the old world, and the
      // new world's popup is for the next level.
      markerOk = markerOk && CameraMovement::mcamera->map && CameraMovement::mcamera->map->Level() == next;
    } else {
      if (!Until("popup-open", 5.f)) return false;
      markerOk = MarkerOn(next) && CameraMovement::mcamera->map->Level() == next;
    }
    line["marker_ok"] = markerOk;
    line["world"] = Worlds::OfLevel(next);
    // Both checks report before the return, so a level that fails both shows both reasons.
    if (!storedOk) Fail("the stored progress does not hold the win of level " + std::to_string(level));
    if (!markerOk) Fail("the marker did not move on to level " + std::to_string(next));
    return storedOk && markerOk;
  }

  SimSession& session() { return *s_; }

 private:
  const JourneyOptions& o_;
  std::ostream& err_;
  std::unique_ptr<SimSession> s_;
};

}  // namespace

int RunJourney(const JourneyOptions& o, std::ostream& out, std::ostream& err) {
  const auto t0 = std::chrono::steady_clock::now();
  Trip trip(o, err);
  int done = 0, won = 0, tries = 0, switches = 0;
  bool ok = trip.Start();
  if (ok && o.cloud == "load") {
    json line;
    ok = trip.Cloud("load", line);
    out << line.dump() << "\n";
  }
  // Loading a saved game replaces playing. The range also stops at level 5000: from 4999 with 5
  // levels asked, two are played.
  for (int i = 0; ok && o.cloud != "load" && i < o.levels && o.from + i <= 5000; ++i) {
    json line;
    ok = trip.Level(o.from + i, line);
    // A level that failed before its result was known has no "level" key; it is neither printed
    // nor counted.
    if (line.contains("level")) {
      ++done;
      won += line.value("won", false) ? 1 : 0;
      tries += line.value("tries", 0);
      switches += line.contains("switched") ? 1 : 0;
      out << line.dump() << "\n";
    }
  }
  if (ok && o.cloud == "save") {
    json line;
    ok = trip.Cloud("save", line);
    out << line.dump() << "\n";
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  json sum;
  sum["summary"] = true;
  sum["from"] = o.from;
  sum["levels"] = done;
  sum["won"] = won;
  sum["plays"] = tries;
  sum["world_switches"] = switches;
  // Ending early without an error is still not a full journey: two levels done of five asked makes
  // this false and the exit code 1.
  const bool complete = o.cloud == "load" || done == o.levels;
  sum["ok"] = ok && complete;
  sum["game_seconds"] = std::round(Time::time * 10.0) / 10.0;
  sum["wall_seconds"] = std::round(wall * 100.0) / 100.0;
  sum["current_level"] = DataLoader::m_iCurrentLevel;
  out << sum.dump() << std::endl;
  return ok && complete ? 0 : 1;
}

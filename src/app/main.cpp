// The desktop game.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/DesktopServices.h"
#include "app/WebServices.h"
#include "app/Scenes.h"
#include "progress/CameraMovement.h"
#include "scenes/GameScenes.h"
#include "services/GameServiceManager.h"
#include "services/SettingMapController.h"
#include "scenes/ShellPopups.h"
#include "services/LocalNotification.h"
#include "shell/SaveNotice.h"
#include "platform/audio/ClipBatch.h"
#include "platform/backend/sdl/SdlApp.h"
#include "platform/device/Paths.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/ServiceRegistry.h"
#include "platform/engine/SceneManager.h"
#include "platform/res/Resources.h"
#include "platform/store/Settings.h"
#include "sim/Bot.h"
#include "sim/DesktopPlay.h"

namespace {

// Printed on stdout by --help and on stderr after an unknown option. Names, ranges and defaults
// are written out by hand, so a change in Parse needs one here too.
const char* kUsage =
    "usage: lustrane [options]\n"
    "  --help                 show this help and exit\n"
    "  --version              show the version and exit\n"
    "  --windowed             open in a window, not maximised\n"
    "  --fullscreen           open fullscreen\n"
    "  --data-dir DIR         keep settings and the log in DIR\n"
    "  --saves-dir DIR        keep saved games in DIR from now on (default: saves in the data folder)\n"
    "  --services-url URL     use the maker's server at URL (https) from now on; \"\" for none\n"
    "  --games-service KIND   local (default) or network (the server's) from now on\n"
    "  --resources DIR        look for resources in DIR first\n"
    "  --seed N               seed the game's random generator\n"
    "  --scene NAME           start in scene NAME (the names are listed below)\n"
    "  --size WxH             window size in points (screenshots: pixels)\n"
    "  --pixel-ratio R        pixels per point for screenshots (default 1)\n"
    "  --screenshot FILE      run without a window and write the last frame as PNG\n"
    "  --frames N             frames to run for a screenshot (default 1)\n"
    "  --level N              play level N (1 to 5000) at once\n"
    "  --classic              play classic mode at once (from level N with --level)\n"
    "  --bot NAME             let a bot play: hint, greedy or random\n"
    "  --record FILE          record the play scene's input for lustrane-sim replay\n"
    "  --verbose              print every log line on the terminal, not only warnings and errors\n"
    "  --set KEY=VALUE        store a setting before the first scene (screenshots of a given\n"
    "                         progress or map position; 12 is a whole number, 1.5 a number)\n"
    "  --map-entry HOW        how a world map is entered: home, play-next, switch-next or\n"
    "                         switch-per (default home)\n"
    "  --open-screen NAME     open a games service screen at start: sign-in, achievements,\n"
    "                         leaderboard, save, load, map-panel or map-save (map scenes)\n"
    "  --ca-file FILE         trust this CA bundle for the server, kept as a setting\n"
    "  --analytics on|off     analytics on or off, kept as a setting\n"
    "  --open NAME            open a popup over the first scene: rate, ratemenu, settings,\n"
    "                         satisfied, help, help1 … help11 (a help page), target, or\n"
    "                         in the play scene menurate, pause, revive, lose, hints\n";

// What Parse gathers and main then applies step by step, since some values must be stored before
// the services that read them are made. An unset optional leaves the stored setting alone, while a
// servicesUrl that is present but empty overwrites it.
struct Args {
  SdlApp::Options app;
  std::string dataDir, resources, scene = kFirstScene;
  bool sceneGiven = false;
  bool verbose = false;
  std::string savesDir;  // empty: as the setting says
  std::optional<std::string> servicesUrl, gamesService;  // stored settings when given
  bool haveSeed = false;
  uint64_t seed = 0;
  int level = 0;  // 0: not given
  bool classic = false;
  std::string bot, record;  // simulator hooks, see sim/DesktopPlay.h
  std::vector<std::pair<std::string, std::string>> sets;
  int mapEntry = MOVE_FROM_HOME;
  std::string openScreen;
  std::vector<std::pair<std::string, std::string>> settings;  // web settings to store
  std::string open;         // a popup shown at start (screenshots of each)
};

// Opens one of the games service's screens (signing in first when no name is needed); with
// `check` only says whether `name` is one.
bool OpenGamesScreen(const std::string& name, bool check) {
  // The name is checked before anything else is touched, so Parse can call this with `check` true
  // while no service or scene exists. A new screen needs its name here as well as its branch
  // below.
  if (name != "sign-in" && name != "achievements" && name != "leaderboard" && name != "save" && name != "load" &&
      name != "map-panel" && name != "map-save")
    return false;
  if (check) return true;
  auto* service = ServiceRegistry::Get<games::GamesService>();
  // With no service registered, only "sign-in" calls Login. A service that still needs a player
  // name is not signed in here for the other screens.
  if (name == "sign-in" || (service && !service->IsSignedIn() && !service->NeedsPlayerName()))
    GameServiceManager::Login();
  if (name == "achievements") GameServiceManager::callShowAchievement();
  if (name == "leaderboard") GameServiceManager::callShowLeaderboard_Level();
  if (auto* m = GameServiceManager::Instance; m && name == "save") m->SaveToCloud("");
  if (auto* m = GameServiceManager::Instance; m && name == "load") m->LoadFromCloud();
  // The map screens need a loaded scene with a MapCanvas that holds a SettingMapPanel; elsewhere
  // this is skipped. The result true means that the name is known, not that a screen has opened.
  if (GameObject* canvas = GameObject::Find("MapCanvas"); canvas && name.starts_with("map-"))
    if (Transform* panel = canvas->transform.Find("SettingMapPanel")) {
      panel->gameObject->SetActive(true);
      if (name == "map-save") panel->gameObject->GetComponent<SettingMapController>()->OnCallSave();
    }
  return true;
}

// Succeeds only when the whole text is a number that fits T: "12" passes, while "", " 12", "+12",
// "12a" and an overflowing value fail. For "12a" `out` already holds 12 when false comes back, so
// read it only after true.
template <class T>
bool ParseNumber(std::string_view s, T& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// Bounds each side separately; CheckSize also quotes it in its message.
constexpr int kMaxSide = 16384;

// Empty when `s` is a fitting WxH, otherwise what is wrong with it.
std::string CheckSize(std::string_view s, int& w, int& h) {
  // "540x960" splits at index 3; "540x960x2" fails because "960x2" is not all number. The sides
  // are read as long long, so one too big for int still gets the message about size. w and h are
  // written only after every check, so a refused value leaves them as they were.
  size_t x = s.find('x');
  long long lw = 0, lh = 0;
  if (x == std::string_view::npos || !ParseNumber(s.substr(0, x), lw) || !ParseNumber(s.substr(x + 1), lh))
    return "wants WxH, e.g. 540x960";
  if (lw < 1 || lh < 1) return "wants a width and a height of at least 1";
  if (lw > kMaxSide || lh > kMaxSide) return "is too large: at most " + std::to_string(kMaxSide) + "x" + std::to_string(kMaxSide);
  w = static_cast<int>(lw);
  h = static_cast<int>(lh);
  return "";
}

// The registered scenes, for --help and for a --scene that names none.
std::string SceneList() {
  // Lists what has been registered so far, so RegisterScenes must have run before.
  std::string out;
  for (const std::string& name : SceneManager::Names()) out += (out.empty() ? "" : ", ") + name;
  return out;
}

// Returns -1 to go on, otherwise the exit code.
int Parse(int argc, char** argv, Args& a) {
  // Skips the program's name. Parsing only fills `a`; folders and settings are left for main, so a
  // command line refused halfway has stored nothing.
  std::vector<std::string_view> v(argv + 1, argv + argc);
  for (size_t i = 0; i < v.size(); ++i) {
    std::string_view opt = v[i];
    // Takes the next argument as the option's value and moves `i` past it, so the loop does not
    // read it as an option. A word that begins with dashes is taken too: "--bot --classic" asks
    // for a bot called "--classic", which the name check then refuses.
    auto value = [&](std::string_view& out) {
      if (i + 1 >= v.size()) {
        std::fprintf(stderr, "lustrane: %.*s needs a value\n", static_cast<int>(opt.size()), opt.data());
        return false;
      }
      out = v[++i];
      return true;
    };
    std::string_view val;
    if (opt == "--help" || opt == "-h") {
      std::fputs(kUsage, stdout);
      // Parse runs before main registers the scenes, so the help has to do it to be able to list
      // them.
      RegisterScenes();
      std::printf("scenes: %s\n", SceneList().c_str());
      return 0;
    } else if (opt == "--version") {
      std::printf("lustrane %s\n", LUSTRANE_VERSION);
      return 0;
    } else if (opt == "--windowed") {
      a.app.windowed = true;
      // Undoes an earlier --fullscreen, so "--fullscreen --windowed" ends up in a window.
      a.app.fullscreen = false;
    } else if (opt == "--fullscreen") {
      a.app.fullscreen = true;
    } else if (opt == "--data-dir") {
      if (!value(val)) return 2;
      a.dataDir = val;
    } else if (opt == "--saves-dir") {
      if (!value(val)) return 2;
      a.savesDir = val;
      // An empty savesDir means "not given" later on, so an empty value is refused here instead of
      // being silently ignored.
      if (a.savesDir.empty()) {
        std::fprintf(stderr, "lustrane: --saves-dir wants a folder\n");
        return 2;
      }
    } else if (opt == "--services-url") {
      if (!value(val)) return 2;
      if (!val.empty() && (val.rfind("https://", 0) != 0 || val.find_first_of(" \t\r\n") != std::string::npos)) {
        std::fprintf(stderr, "lustrane: --services-url wants an https address\n");
        return 2;
      }
      a.servicesUrl = val;
    } else if (opt == "--games-service") {
      if (!value(val)) return 2;
      if (val != "local" && val != "network") {
        std::fprintf(stderr, "lustrane: --games-service wants local or network\n");
        return 2;
      }
      a.gamesService = val;
    } else if (opt == "--resources") {
      if (!value(val)) return 2;
      a.resources = val;
    } else if (opt == "--seed") {
      if (!value(val)) return 2;
      // The seed is unsigned, so a minus sign fails to parse and -1 is refused instead of wrapping
      // round to the largest seed.
      if (!ParseNumber(val, a.seed)) {
        std::fprintf(stderr, "lustrane: --seed wants a number from 0 to %llu\n",
                     static_cast<unsigned long long>(std::numeric_limits<uint64_t>::max()));
        return 2;
      }
      a.haveSeed = true;
    } else if (opt == "--scene") {
      if (!value(val)) return 2;
      a.scene = val;
      // Remembered so that --level or --classic does not replace a scene that was asked for by
      // name.
      a.sceneGiven = true;
    } else if (opt == "--size") {
      if (!value(val)) return 2;
      if (std::string why = CheckSize(val, a.app.width, a.app.height); !why.empty()) {
        std::fprintf(stderr, "lustrane: --size %.*s %s\n", static_cast<int>(val.size()), val.data(), why.c_str());
        return 2;
      }
    } else if (opt == "--pixel-ratio") {
      if (!value(val)) return 2;
      std::string s(val);
      char* end = nullptr;
      float r = std::strtof(s.c_str(), &end);
      // Refuses text with no number, text with something left over such as "2x", and values out of
      // range. The range is written as "not inside" so that "nan", which fails both comparisons,
      // is refused as well.
      if (end == s.c_str() || *end || !(r >= 0.25f && r <= 8.f)) {
        std::fprintf(stderr, "lustrane: --pixel-ratio wants a number between 0.25 and 8\n");
        return 2;
      }
      a.app.pixelRatio = r;
    } else if (opt == "--screenshot") {
      if (!value(val)) return 2;
      a.app.screenshot = val;
    } else if (opt == "--frames") {
      if (!value(val)) return 2;
      if (!ParseNumber(val, a.app.frames) || a.app.frames < 1) {
        std::fprintf(stderr, "lustrane: --frames wants a positive number\n");
        return 2;
      }
    } else if (opt == "--level") {
      if (!value(val)) return 2;
      if (!ParseNumber(val, a.level) || a.level < 1 || a.level > 5000) {
        std::fprintf(stderr, "lustrane: --level %.*s: wants a level from 1 to 5000\n", static_cast<int>(val.size()),
                     val.data());
        return 2;
      }
    } else if (opt == "--classic") {
      a.classic = true;
    } else if (opt == "--bot") {
      if (!value(val)) return 2;
      a.bot = val;
      // Makes a bot only to check the name and drops it again; the one that plays is started by
      // main once the scene is loaded.
      if (!Bot::Make(a.bot)) {
        std::fprintf(stderr, "lustrane: --bot wants hint, greedy or random\n");
        return 2;
      }
    } else if (opt == "--set") {
      if (!value(val)) return 2;
      // Splits at the first '=', so "a=b=c" stores "b=c" under "a". An empty value is accepted, an
      // empty key is not. main decides later whether the value is a number.
      size_t eq = val.find('=');
      if (eq == std::string_view::npos || eq == 0) {
        std::fprintf(stderr, "lustrane: --set wants KEY=VALUE\n");
        return 2;
      }
      a.sets.emplace_back(std::string(val.substr(0, eq)), std::string(val.substr(eq + 1)));
    } else if (opt == "--map-entry") {
      if (!value(val)) return 2;
      // The position in this list becomes mapEntry, which main casts to eTypeMoveFrome, so the
      // names must stay in the order of that enum: "switch-next" gives 2.
      const char* names[] = {"home", "play-next", "switch-next", "switch-per"};
      a.mapEntry = -1;
      for (int k = 0; k < 4; ++k)
        if (val == names[k]) a.mapEntry = k;
      if (a.mapEntry < 0) {
        std::fprintf(stderr, "lustrane: --map-entry wants home, play-next, switch-next or switch-per\n");
        return 2;
      }
    } else if (opt == "--open") {
      if (!value(val)) return 2;
      a.open = val;
      // Tests the name alone. Whether the chosen scene can show the popup is found out in main,
      // after the scene has loaded.
      if (!ShellPopups::Knows(a.open)) {
        std::fprintf(stderr,
                     "lustrane: --open wants one of rate, ratemenu, settings, satisfied, help, help1 … help11, target, "
                     "menurate, pause, revive, lose, hints\n");
        return 2;
      }
    } else if (opt == "--record") {
      if (!value(val)) return 2;
      a.record = val;
    } else if (opt == "--verbose") {
      a.verbose = true;
    } else if (opt == "--open-screen") {
      if (!value(val)) return 2;
      a.openScreen = val;
      if (!OpenGamesScreen(a.openScreen, true)) {
        std::fprintf(stderr, "lustrane: --open-screen wants sign-in, achievements, leaderboard, save, load, map-panel or map-save\n");
        return 2;
      }
    } else if (opt == "--ca-file") {
      if (!value(val)) return 2;
      // Pairs are stored later in the order given, so the last of several --ca-file options wins.
      a.settings.emplace_back("ca_file", std::string(val));
    } else if (opt == "--analytics") {
      if (!value(val)) return 2;
      if (val != "on" && val != "off") {
        std::fprintf(stderr, "lustrane: --analytics wants on or off\n");
        return 2;
      }
      a.settings.emplace_back("analytics", std::string(val));
    } else {
      std::fprintf(stderr, "lustrane: unknown option %.*s\n%s", static_cast<int>(opt.size()), opt.data(), kUsage);
      return 2;
    }
  }
  // A level or classic mode given alone starts that play.
  if ((a.level > 0 || a.classic) && !a.sceneGiven) a.scene = "PlayScene";
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  // The order of the steps below matters: data folder, log and settings come first, then the
  // services that read them, then the app, the first scene and whatever opens on top of it. Exit
  // code 2 stands for a refused command line and 1 for an app that could not start; after a run
  // the app's own code is returned.
  Args args;
  if (int code = Parse(argc, argv, args); code >= 0) return code;
  // The log file gets every line; the terminal only what needs the player's eye.
  if (!args.verbose) Log::SetEchoLevel(Log::Level::Warn);
  // A scene that does not exist is refused before the data folder or a window is touched.
  RegisterScenes();
  if (!SceneManager::Exists(args.scene)) {
    std::fprintf(stderr, "lustrane: --scene %s: no such scene; the scenes are %s\n", args.scene.c_str(), SceneList().c_str());
    return 2;
  }

  // Has to come before the DataDir() call below, whose answer the log, the settings and the games
  // service all use.
  if (!args.dataDir.empty()) Paths::SetDataDir(args.dataDir);
  // Empty when refused (logged): then no log file either, and settings stay in memory.
  const std::filesystem::path dataDir = Paths::DataDir();
  if (!dataDir.empty()) Log::SetFile(dataDir / "lustrane.log");
  if (!args.resources.empty()) {
    auto path = Resources::DefaultSearchPath();
    // Goes in front of the default folders, which stay in the list, so DIR may hold just the files
    // it replaces.
    path.insert(path.begin(), args.resources);
    Resources::SetSearchPath(path);
  }
  // Each error return after this point closes the settings first, and a new one should do the
  // same.
  Settings::Open(dataDir);
  SaveNotice::noDataFolder = dataDir.empty();
  // These two are stored before InstallDesktopGamesService, which reads them to choose its
  // service. Stored after it, they would count only from the next run.
  if (args.servicesUrl) Settings::SetString("services_url", *args.servicesUrl);
  if (args.gamesService) Settings::SetString("GamesService", *args.gamesService);
  if (!dataDir.empty()) InstallDesktopGamesService(args.savesDir);
  // Holds ca_file and analytics, which must be in place before ProvideWebServices sets up HTTP and
  // analytics further down.
  for (const auto& [key, value] : args.settings) Settings::SetString(key, value);
  // Kept in a variable because StartRecording is given the same seed, without which a replay would
  // not follow the recorded game.
  const uint64_t seed = args.haveSeed ? args.seed : std::random_device{}();
  Random::InitState(seed);

  // On a window the synthesizer works beside the first frames; screenshots stay exact.
  ClipBatch::background = args.app.screenshot.empty();
  SdlApp app(args.app);
  if (!app.Init()) {
    Settings::Close();
    return 1;
  }
  ProvideWebServices();
  // Screenshots and bots leave no reminders behind.
  if (args.app.screenshot.empty() && args.bot.empty()) {
    if (!dataDir.empty()) InstallDesktopNotifications();  // reminders are files in the data folder
    LocalNotification().SetNotificationOffline();
  }
  for (const auto& [key, text] : args.sets) {
    int i = 0;
    float f = 0.f;
    // Tried as an int, then as a float, then kept as text. "12" is an int; "1.5" fails as an int
    // because ".5" is left over, but strtof uses it up; "1.5x" and an empty value stay text. A
    // whole number too large for int, such as 3000000000, becomes a float.
    if (ParseNumber(std::string_view(text), i))
      Settings::SetInt(key, i);
    else if (char* end = nullptr; !text.empty() && (f = std::strtof(text.c_str(), &end), *end == 0))
      Settings::SetFloat(key, f);
    else
      Settings::SetString(key, text);
  }
  CameraMovement::pStatusMoveFrom = static_cast<eTypeMoveFrome>(args.mapEntry);
  // Classic mode without --level starts at level 1. The recording below falls back in the same
  // way, and the two must agree or a replay would begin at another level.
  if (args.level > 0 || args.classic) PreparePlay(args.level > 0 ? args.level : 1, args.classic);
  // Build the first scene now, so even a one-frame screenshot shows it.
  SceneManager::LoadScene(args.scene);
  // LoadScene leaves the load pending. Applying it here also lets the screen, popup, bot and
  // recording steps below find the scene already built.
  SceneManager::ApplyPendingLoad();
  if (!args.openScreen.empty()) {
    GameServiceManager::isInited = true;  // the screen decides about signing in
    OpenGamesScreen(args.openScreen, false);
  }
  // Parse has already checked the name, so a failure here means that the loaded scene cannot show
  // that popup.
  if (!args.open.empty() && !ShellPopups::OpenByName(args.open)) {
    std::fprintf(stderr, "lustrane: --open %s needs its scene (menurate, pause, revive, lose, hints: --scene PlayScene)\n", args.open.c_str());
    Settings::Close();
    return 2;
  }
  if (!args.bot.empty() && !DesktopPlay::StartBot(args.bot, false)) {
    std::fprintf(stderr, "lustrane: --bot wants hint, greedy or random\n");
    Settings::Close();
    return 2;
  }
  // Started before Run, so the recording covers the input from the first frame on.
  if (!args.record.empty() && !DesktopPlay::StartRecording(seed, args.level > 0 ? args.level : 1, args.classic)) {
    std::fprintf(stderr, "lustrane: --record needs --scene PlayScene (replays start in the play scene)\n");
    Settings::Close();
    return 2;
  }
  const int code = app.Run();
  // Written once the run has ended. A failed save is reported, but the exit code stays the one the
  // app gave.
  if (!args.record.empty())
    if (std::string err = DesktopPlay::SaveRecording(args.record); !err.empty())
      std::fprintf(stderr, "lustrane: %s\n", err.c_str());
  return code;
}

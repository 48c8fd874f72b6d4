// lustrane-sim: the play scene headless, faster than real time.
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/Synth.h"
#include "platform/backend/headless/Harness.h"
#include "platform/res/Resources.h"
#include "sim/Bot.h"
#include "sim/Journey.h"
#include "sim/Replay.h"
#include "sim/Scenario.h"
#include "sim/ScenarioRunner.h"
#include "sim/SimSession.h"
#include "sim/Validate.h"

namespace {

// Usage prints this whole text after an error and main prints it for --help. Parse matches the
// options by hand, so a new option has to be added both here and there.
const char* kUsage =
    "usage: lustrane-sim COMMAND [options]\n"
    "  play --level N [--classic] [--seed S] [--bot NAME] [--think S] [--record FILE] [--revive]\n"
    "      plays one level to its end; prints a one-line JSON result\n"
    "  scenario FILE\n"
    "      runs a scenario file; prints its dumps, one JSON object a line\n"
    "  replay FILE [--check]\n"
    "      plays a replay back; --check reports a mismatch with the recorded end state\n"
    "  journey --levels N [--from-level L] [--bot NAME] [--seed S]\n"
    "          [--services-url URL [--ca-file F] [--player NAME] [--data-dir DIR] [--cloud save|load]]\n"
    "      plays N levels as a player would, from the launch scene, only by touches; one JSON\n"
    "      line a level, then a summary\n"
    "  validate --levels A-B --seeds K --bot NAME --jobs J --out FILE [--every N] [--think S]\n"
    "           [--level-seeds]\n"
    "      plays every (N-th) level with K seeds in J worker processes; per-world summary;\n"
    "      --level-seeds: seed k of level L is L*1000+k instead of k (no shared streams across levels)\n"
    "any command: --resources DIR looks for resources (maps) in DIR first\n"
    "bots: hint, greedy, random (default greedy); --think S: game seconds a bot thinks before each swipe\n"
    "validate also writes a PNG chart beside its --out file (gnuplot)\n";

// Prints the reason and the usage text to stderr and hands back 2, so a caller can end with
// "return Usage(...)". Status 2 stands for input that could not be used; 1 is kept for a run that
// went wrong or did not match.
int Usage(const std::string& why) {
  std::fprintf(stderr, "lustrane-sim: %s\n%s", why.c_str(), kUsage);
  return 2;
}

// Succeeds when from_chars consumes the entire text, so "12x", "" and " 12" are refused, as is a
// number too large for T. After a refusal out may hold a parsed prefix ("12x" leaves 12), which is
// why Parse gives up at once.
template <class T>
bool Number(std::string_view s, T& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// One flat record shared by the commands. Parse fills it without asking which command will run, so
// an option the chosen command does not read is accepted and has no effect.
struct Opts {
  std::vector<std::string> positional;
  // from and to start as the full range 1..5000, so validate without --levels covers it all. The
  // defaults also look like given values, which is why haveLevel and haveLevels record whether the
  // option was really there.
  int level = 1, seeds = 4, jobs = 1, from = 1, to = 5000, every = 1, fromLevel = 1;
  bool haveLevels = false;
  bool haveLevel = false, classic = false, check = false, revive = false, levelSeeds = false;
  uint64_t seed = 1;
  float think = 0.f;
  std::string bot = "greedy", record, out, resources;
  std::string servicesUrl, caFile, player = "Player", dataDir, cloud;
};

// Returns "" or what is wrong.
std::string Parse(const std::vector<std::string>& v, Opts& o) {
  for (size_t i = 0; i < v.size(); ++i) {
    const std::string& a = v[i];
    // Takes the next argument as it stands, even one that begins with a dash, and moves i on so
    // the loop does not read it again as an option. At the end of the list it returns false and
    // leaves out unchanged.
    auto value = [&](std::string& out) {
      if (i + 1 >= v.size()) return false;
      out = v[++i];
      return true;
    };
    std::string val;
    if (a == "--level") {
      if (!value(val) || !Number(val, o.level) || o.level < 1 || o.level > 5000) return "--level wants 1..5000";
      o.haveLevel = true;
    } else if (a == "--classic") {
      o.classic = true;
    } else if (a == "--services-url") {
      // rfind with position 0 can match only at the very start, so this is a prefix test: a plain
      // http address is refused, and so is one with https further in.
      if (!value(o.servicesUrl) || o.servicesUrl.rfind("https://", 0) != 0) return "--services-url wants an https address";
    } else if (a == "--ca-file") {
      if (!value(o.caFile)) return "--ca-file wants a file";
    } else if (a == "--player") {
      if (!value(o.player) || o.player.empty()) return "--player wants a name";
    } else if (a == "--data-dir") {
      if (!value(o.dataDir) || o.dataDir.empty()) return "--data-dir wants a folder";
    } else if (a == "--cloud") {
      if (!value(o.cloud) || (o.cloud != "save" && o.cloud != "load")) return "--cloud wants save or load";
    } else if (a == "--seed") {
      if (!value(val) || !Number(val, o.seed)) return "--seed wants a whole number";
    } else if (a == "--bot") {
      // The bot made here is dropped at once; making it is just the test that the name is known.
      // Play makes its own from the stored name.
      if (!value(val) || !Bot::Make(val)) return "--bot wants hint, greedy or random";
      o.bot = val;
    } else if (a == "--think") {
      // The range is written as a negated "inside" test because from_chars also reads "nan":
      // comparisons with NaN are false, so this form refuses it, while "< 0 || > 60" would let it
      // through.
      if (!value(val) || !Number(val, o.think) || !(o.think >= 0.f && o.think <= 60.f)) return "--think wants seconds, 0..60";
    } else if (a == "--record") {
      if (!value(o.record) || o.record.empty()) return "--record wants a file";
    } else if (a == "--revive") {
      o.revive = true;
    } else if (a == "--check") {
      o.check = true;
    } else if (a == "--levels") {
      if (!value(val)) return "--levels wants A-B";
      size_t dash = val.find('-');
      // A single number becomes a range of one: "7" gives from = to = 7, which is also how journey
      // receives its count. "3-20" is split at the first dash; "-5" has an empty left part, which
      // Number refuses.
      if (dash == std::string::npos) {
        if (!Number(val, o.from)) return "--levels wants A-B";
        o.to = o.from;
      } else if (!Number(std::string_view(val).substr(0, dash), o.from) ||
                 !Number(std::string_view(val).substr(dash + 1), o.to)) {
        return "--levels wants A-B";
      }
      if (o.from < 1 || o.to > 5000 || o.from > o.to) return "--levels wants 1 <= A <= B <= 5000";
      o.haveLevels = true;
    } else if (a == "--from-level") {
      if (!value(val) || !Number(val, o.fromLevel) || o.fromLevel < 1 || o.fromLevel > 5000)
        return "--from-level wants 1..5000";
    } else if (a == "--seeds") {
      if (!value(val) || !Number(val, o.seeds) || o.seeds < 1 || o.seeds > 1000) return "--seeds wants 1..1000";
    } else if (a == "--jobs") {
      if (!value(val) || !Number(val, o.jobs) || o.jobs < 1 || o.jobs > 256) return "--jobs wants 1..256";
    } else if (a == "--every") {
      if (!value(val) || !Number(val, o.every) || o.every < 1) return "--every wants a positive number";
    } else if (a == "--level-seeds") {
      o.levelSeeds = true;
    } else if (a == "--resources") {
      if (!value(o.resources) || o.resources.empty()) return "--resources wants a folder";
    } else if (a == "--out") {
      if (!value(o.out) || o.out.empty()) return "--out wants a file";
    } else if (!a.empty() && a[0] == '-') {
      // Reached after the known options have failed to match. "-h" and "--help" land here too
      // unless they come first, since main looks for them in the first argument alone.
      return "unknown option " + a;
    } else {
      // Order is kept and options may stand anywhere, so "--seed 3 play" still finds play at index
      // 0. For replay and scenario the file is at index 1.
      o.positional.push_back(a);
    }
  }
  return "";
}

// Plays one level and prints its result last: the replay is saved before the JSON line, so a
// failed save ends with status 1 and nothing on stdout.
int Play(const Opts& o) {
  if (!o.haveLevel) return Usage("play needs --level N");
  SimSetup setup;
  setup.level = o.level;
  setup.classic = o.classic;
  setup.seed = o.seed;
  SimSession s(setup);
  auto bot = Bot::Make(o.bot);
  PlayOptions po;
  po.revive = o.revive;
  po.think = o.think;
  PlayResult r = PlayLevel(s, *bot, po);
  r.bot = o.bot;
  if (!o.record.empty()) {
    try {
      SaveReplay(Replay::Of(s, o.bot), o.record);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "lustrane-sim: %s\n", e.what());
      return 1;
    }
  }
  std::cout << r.ToJson().dump() << std::endl;
  return 0;
}

// Returns 2 when the file can't be loaded and 1 when --check finds a difference. Without --check
// the recorded end state is not compared, and a finished playback returns 0.
int RunReplay(const Opts& o) {
  if (o.positional.size() != 2) return Usage("replay needs one FILE");
  Replay r;
  try {
    r = LoadReplay(o.positional[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lustrane-sim: %s: %s\n", o.positional[1].c_str(), e.what());
    return 2;
  }
  nlohmann::json end = PlayBack(r);
  nlohmann::json line;
  line["replay"] = o.positional[1];
  line["final"] = end;
  if (o.check) {
    const std::string diff = FirstDifference(r.final, end);
    line["match"] = diff.empty();
    if (!diff.empty()) {
      line["mismatch"] = diff;
      // diff is the key that differs, used to look up both sides. value() falls back to JSON null,
      // so a key that one side lacks is still reported.
      line["recorded"] = r.final.value(diff, nlohmann::json());
      line["replayed"] = end.value(diff, nlohmann::json());
    }
    // Named whenever the recording build is not this one, even if the states match, because a
    // change of build can itself explain a mismatch.
    if (r.build != LUSTRANE_VERSION) line["recorded_build"] = r.build;
    std::cout << line.dump() << std::endl;
    return diff.empty() ? 0 : 1;
  }
  std::cout << line.dump() << std::endl;
  return 0;
}

// Returns 2 when the file can't be read or the run stops with an error, and 1 when the run
// finishes with failed expectations. Dumps already handed to the callback stay printed in either
// case.
int RunScenarioFile(const Opts& o) {
  if (o.positional.size() != 2) return Usage("scenario needs one FILE");
  Scenario sc;
  try {
    sc = ReadScenarioFile(o.positional[1]);
  } catch (const ScenarioError& e) {
    std::fprintf(stderr, "lustrane-sim: %s: %s\n", o.positional[1].c_str(), e.what());
    return 2;
  }
  ScenarioRun run = RunScenario(sc, [](const nlohmann::json& dump) { std::cout << dump.dump() << "\n"; });
  // The callback ends its lines without flushing, so the dumps are pushed out here, before the
  // errors below go to the separate stderr stream.
  std::cout.flush();
  if (!run.error.empty()) {
    std::fprintf(stderr, "lustrane-sim: %s: %s\n", o.positional[1].c_str(), run.error.c_str());
    return 2;
  }
  if (!run.failures.empty()) {
    for (const std::string& f : run.failures) std::fprintf(stderr, "lustrane-sim: %s: %s\n", o.positional[1].c_str(), f.c_str());
    return 1;
  }
  return 0;
}

int Journey(const Opts& o) {
  // "--levels N" is a count here (parsed as a range of one).
  if (!o.haveLevels || o.from != o.to || o.from < 1) return Usage("journey needs --levels N");
  JourneyOptions jo;
  // Here from holds the count, not a level: "--levels 10" asks for ten levels, and the first one
  // comes from --from-level.
  jo.levels = o.from;
  jo.from = o.fromLevel;
  jo.bot = o.bot;
  jo.seed = o.seed;
  jo.servicesUrl = o.servicesUrl;
  jo.caFile = o.caFile;
  jo.player = o.player;
  jo.dataDir = o.dataDir;
  jo.cloud = o.cloud;
  // Checked here and not in Parse, because the two options may come in either order and Parse sees
  // them one at a time.
  if (!jo.cloud.empty() && jo.servicesUrl.empty()) return Usage("journey: --cloud needs --services-url");
  // The last level played is from + levels - 1: starting at 4990, 11 levels end exactly at 5000
  // and are accepted, 12 would reach 5001 and are refused.
  if (jo.from + jo.levels - 1 > 5000) return Usage("journey: --from-level L with --levels N must stay within 5000");
  return RunJourney(jo, std::cout, std::cerr);
}

int RunValidate(const Opts& o) {
  ValidateOptions vo;
  vo.from = o.from;
  vo.to = o.to;
  vo.seeds = o.seeds;
  vo.bot = o.bot;
  vo.jobs = o.jobs;
  vo.out = o.out;
  vo.every = o.every;
  vo.think = o.think;
  vo.levelSeeds = o.levelSeeds;
  return Validate(vo, std::cout, std::cerr);
}

}  // namespace

// Parses first, then makes the process-wide settings, then runs the command. The settings are
// static state that the sessions rely on, so they have to be in place before a command builds one.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    // Asked for, the text is the result: stdout and status 0. With no arguments at all it is an
    // error: stderr and status 2.
    std::fputs(kUsage, args.empty() ? stderr : stdout);
    return args.empty() ? 2 : 0;
  }
  Opts o;
  if (std::string why = Parse(args, o); !why.empty()) return Usage(why);
  // Nothing is heard here: sounds are only recorded by name, so their samples are not made.
  Synth::SetRenderSamples(false);
  // Each run's data folder is thrown away: in memory its saves cost no disk syncs, which were
  // most of a run's wall time.
  if (access("/dev/shm", W_OK | X_OK) == 0) Harness::SetDataRoot("/dev/shm");
  // DIR goes in front of the default places instead of replacing them, so a file that DIR lacks
  // can still be found there.
  if (!o.resources.empty()) {
    auto path = Resources::DefaultSearchPath();
    path.insert(path.begin(), o.resources);
    Resources::SetSearchPath(path);
  }
  // Every run reads the same files: look each up and read it once.
  Resources::SetUnchanging(true);
  // Both branches yield a temporary string, and binding it to a const reference keeps it alive
  // until main ends. With options but no command, cmd is empty and falls through to the last line.
  const std::string& cmd = o.positional.empty() ? std::string() : o.positional[0];
  if (cmd == "play") return Play(o);
  if (cmd == "replay") return RunReplay(o);
  if (cmd == "scenario") return RunScenarioFile(o);
  if (cmd == "validate") return RunValidate(o);
  if (cmd == "journey") return Journey(o);
  return Usage("unknown command " + cmd);
}

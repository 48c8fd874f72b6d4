/*
 * Turns a run into a JSON replay and back, and plays it again in a new session. Of collects a
 * finished session, SaveReplay writes it through ToJson, and LoadReplay goes through ReadFile,
 * Parse and FromJson, which checks each field it takes. PlayBack feeds the events to the session
 * at their frames and returns its end state, which FirstDifference can compare with the recorded
 * one. Events must be in rising frame order for this to work.
 */
#include "sim/Replay.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "sim/JsonInput.h"

using nlohmann::json;

namespace {

// Four hours of play at 60 frames a second: a playback always ends, in well under a minute.
constexpr long long kMaxFrames = 4LL * 3600 * 60;
constexpr size_t kMaxEvents = 1'000'000;
constexpr double kMaxPixel = 1e6;
// 1048576 bytes, which leaves about 209 for each of 5000 levels.
constexpr std::size_t kMaxProgress = 1u << 20;

// The cast to int loses nothing as long as hi fits an int; the largest one passed here is 864000.
int Whole(const json& j, const char* key, long long lo, long long hi) {
  auto it = j.find(key);
  if (it == j.end()) throw std::runtime_error(std::string(key) + ": missing");
  return static_cast<int>(JsonInput::WholeNumber(*it, key, lo, hi));
}

// The counterpart of the names ToJson writes through SimInputName: a new kind needs its name here
// too, or its replays cannot be read back.
SimInput::Kind KindOf(const std::string& s, const std::string& where) {
  if (s == "down") return SimInput::Kind::Down;
  if (s == "up") return SimInput::Kind::Up;
  if (s == "move") return SimInput::Kind::Move;
  if (s == "back") return SimInput::Kind::Back;
  throw std::runtime_error(where + ": unknown event \"" + s + "\"");
}

template <class T>
T Get(const json& j, const char* key, const std::string& what) {
  auto it = j.find(key);
  if (it == j.end()) throw std::runtime_error(std::string(key) + ": missing");
  // The library's own type error does not name the key, so it is replaced by one that does.
  try {
    return it->get<T>();
  } catch (const json::exception&) {
    throw std::runtime_error(std::string(key) + ": must be " + what);
  }
}

}  // namespace

json Replay::ToJson() const {
  json j;
  j["format"] = "lustrane-replay";
  j["build"] = build;
  j["seed"] = seed;
  j["level"] = level;
  j["mode"] = classic ? "classic" : "level";
  // The bot, the stored progress and the frame lengths are left out when not set; FromJson treats
  // all three as optional.
  if (!bot.empty()) j["bot"] = bot;
  if (progress) j["progress"] = *progress;
  j["frames"] = frames;
  // One compact entry an event: [frame, kind, x, y].
  json ev = json::array();
  for (const SimInput& e : inputs) ev.push_back({e.frame, SimInputName(e.kind), e.px.x, e.px.y});
  j["events"] = ev;
  if (!frameSeconds.empty()) j["frame_seconds"] = frameSeconds;
  j["final"] = final;
  return j;
}

Replay Replay::FromJson(const json& j) {
  if (!j.is_object()) throw std::runtime_error("(replay): must be a JSON object");
  auto format = j.find("format");
  if (format == j.end() || !format->is_string() || *format != "lustrane-replay")
    throw std::runtime_error("format: must be \"lustrane-replay\"");
  Replay r;
  r.build = Get<std::string>(j, "build", "a string");
  // The parser stores whole numbers of 0 or more as unsigned, so this one test refuses -1, 1.5 and
  // text alike, while the full 64-bit range stays allowed.
  if (!j.contains("seed") || !j["seed"].is_number_unsigned()) throw std::runtime_error("seed: must be a whole number of 0 or more");
  r.seed = j["seed"].get<uint64_t>();
  r.level = Whole(j, "level", 1, 5000);
  const std::string mode = Get<std::string>(j, "mode", "a string");
  if (mode != "level" && mode != "classic") throw std::runtime_error("mode: must be \"level\" or \"classic\"");
  r.classic = mode == "classic";
  if (j.contains("bot")) r.bot = Get<std::string>(j, "bot", "a string");
  if (j.contains("progress")) {
    r.progress = Get<std::string>(j, "progress", "a string");
    if (r.progress->size() > kMaxProgress) throw std::runtime_error("progress: longer than any stored progress");
  }
  r.frames = Whole(j, "frames", 0, kMaxFrames);
  if (!j.contains("events")) throw std::runtime_error("events: missing");
  const json& ev = j["events"];
  if (!ev.is_array()) throw std::runtime_error("events: must be a list");
  if (ev.size() > kMaxEvents) throw std::runtime_error("events: more than " + std::to_string(kMaxEvents));
  // Several events may share a frame and keep their order in the list; only a step back is
  // refused. Frames 3, 3, 5 pass, while 3, 5, 4 fails at events[2].
  int last = 0;
  for (size_t i = 0; i < ev.size(); ++i) {
    const std::string where = "events[" + std::to_string(i) + "]";
    const json& e = ev[i];
    if (!e.is_array() || e.size() != 4 || !e[0].is_number_integer() || !e[1].is_string() || !e[2].is_number() ||
        !e[3].is_number())
      throw std::runtime_error(where + ": must be [frame, kind, x, y]");
    SimInput in;
    // An event past the last frame would make the playback run on beyond it.
    in.frame = static_cast<int>(JsonInput::WholeNumber(e[0], where, 1, r.frames));
    if (in.frame < last) throw std::runtime_error(where + ": frames must rise from 1");
    last = in.frame;
    in.kind = KindOf(e[1].get<std::string>(), where);
    const double x = e[2].get<double>(), y = e[3].get<double>();
    // Written as a negated test so that NaN, which fails every comparison, is refused too. The
    // check is made on the double, before it is narrowed to float.
    if (!(std::fabs(x) <= kMaxPixel && std::fabs(y) <= kMaxPixel))
      throw std::runtime_error(where + ": x and y must be within " + std::to_string(static_cast<long>(kMaxPixel)) + " pixels");
    in.px = {static_cast<float>(x), static_cast<float>(y)};
    r.inputs.push_back(in);
  }
  if (j.contains("frame_seconds")) {
    const json& fs = j["frame_seconds"];
    if (!fs.is_array()) throw std::runtime_error("frame_seconds: must be a list of numbers");
    if (fs.size() > static_cast<size_t>(r.frames)) throw std::runtime_error("frame_seconds: more entries than frames");
    for (size_t i = 0; i < fs.size(); ++i) {
      // Anything that is not a number becomes -1, which the range test then refuses with the same
      // message.
      const double sec = fs[i].is_number() ? fs[i].get<double>() : -1;
      if (!(sec >= 0 && sec <= 1))
        throw std::runtime_error("frame_seconds[" + std::to_string(i) + "]: must be a number from 0 to 1");
      r.frameSeconds.push_back(static_cast<float>(sec));
    }
  }
  if (j.contains("final")) {
    // --check compares it key by key.
    if (!j["final"].is_object()) throw std::runtime_error("final: must be an object");
    r.final = j["final"];
  }
  return r;
}

// Frame lengths stay empty, which PlayBack takes as plain single steps throughout.
Replay Replay::Of(const SimSession& s, const std::string& bot) {
  Replay r;
  r.seed = s.setup().seed;
  r.level = s.setup().level;
  r.classic = s.setup().classic;
  r.bot = bot;
  r.progress = s.setup().progress;
  r.inputs = s.inputs();
  r.frames = s.frame();
  r.final = s.FinalState();
  return r;
}

void SaveReplay(const Replay& r, const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path);
  out << r.ToJson().dump() << "\n";
  if (!out) throw std::runtime_error("cannot write " + path);
}

Replay ParseReplayText(const std::string& text) { return Replay::FromJson(JsonInput::Parse(text)); }

Replay LoadReplay(const std::string& path) { return ParseReplayText(JsonInput::ReadFile(path)); }

// Rebuilds the start from the seed, level, mode and stored progress, then alternates between
// running frames and applying events.
json PlayBack(const Replay& r) {
  SimSetup setup;
  setup.seed = r.seed;
  setup.level = r.level;
  setup.classic = r.classic;
  setup.progress = r.progress;
  SimSession s(setup);
  auto stepTo = [&](int frame) {
    while (s.frame() < frame) {
      // The frames already run serve as the index of the next length, so frameSeconds[0] belongs
      // to frame 1. Once the list is used up, the rest run as plain steps.
      const size_t f = static_cast<size_t>(s.frame());
      if (f < r.frameSeconds.size()) s.StepSeconds(r.frameSeconds[f]);
      else s.Step(1);
    }
  };
  for (const SimInput& e : r.inputs) {
    // An event of frame 12 is applied when 11 frames have run, so that frame 12 is the one that
    // sees it. For a second event of the same frame there is nothing left to step.
    stepTo(e.frame - 1);
    s.Apply(e);
  }
  // Runs the frames after the last event, in which the board may still change.
  stepTo(r.frames);
  return s.FinalState();
}

// Walks the recorded keys first, for one that is missing or has another value, then looks for keys
// only the replayed state has. The JSON object keeps its keys sorted, so of several changed keys
// the first by name is returned.
std::string FirstDifference(const json& recorded, const json& replayed) {
  for (auto it = recorded.begin(); it != recorded.end(); ++it) {
    auto o = replayed.find(it.key());
    if (o == replayed.end()) return it.key();
    if (*o != *it) return it.key();
  }
  for (auto it = replayed.begin(); it != replayed.end(); ++it)
    if (!recorded.contains(it.key())) return it.key();
  return "";
}

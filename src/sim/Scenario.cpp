/*
 * Turns a scenario's JSON into checked steps, so that a mistake is reported with its place before
 * anything runs. ParseScenario reads the settings, then hands each entry of "steps" to ParseStep,
 * which picks the action by the key it finds. Small helpers check one kind of value each and take
 * the path to it, such as "steps[3].tap[0]", for the error. Errors from JsonInput are rethrown as
 * ScenarioError with the same field and reason. The name lists at the end of the helpers are
 * shared by the checks here and offered to other code.
 */
#include "sim/Scenario.h"

#include <algorithm>
#include <cmath>

#include "board/Grib.h"
#include "sim/JsonInput.h"

using nlohmann::json;
using JsonInput::KeyName;

namespace {

// Far above any real scenario; together they bound what a run may cost.
constexpr size_t kMaxSteps = 100'000;
// Limits the "draws", "values" and "prefs" lists of one step; the number of steps has its own
// limit above.
constexpr size_t kMaxListLength = 100'000;
constexpr double kMaxWaitFrames = 10'000'000;  // all waits of a scenario, at 60 frames a second

// Returns a reference into obj, so the result is valid only while obj lives. At the top level the
// path is empty, and the key then stands without a leading dot.
const json& Need(const json& obj, const char* key, const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end()) throw ScenarioError(where.empty() ? std::string(key) : where + "." + key, "missing");
  return *it;
}

// The limits are ints themselves, so a value that passes always fits the cast.
int Int(const json& v, const std::string& where, int lo, int hi) {
  try {
    return static_cast<int>(JsonInput::WholeNumber(v, where, lo, hi));
  } catch (const JsonInput::Error& e) {
    // Passes field and reason on separately; the text of the caught error already joins them and
    // would name the field twice.
    throw ScenarioError(e.field, e.reason);
  }
}

void Bounded(const json& list, const std::string& where, size_t most) {
  if (list.size() > most) throw ScenarioError(where, "more than " + std::to_string(most) + " entries");
}

float Num(const json& v, const std::string& where, double lo, double hi) {
  if (!v.is_number()) throw ScenarioError(where, "must be a number");
  double x = v.get<double>();
  // Checked as a double before narrowing. NaN would slip through both comparisons, hence the
  // separate test for finite values.
  if (!std::isfinite(x) || x < lo || x > hi) throw ScenarioError(where, "must be between " + std::to_string(lo) + " and " + std::to_string(hi));
  return static_cast<float>(x);
}

std::string Str(const json& v, const std::string& where) {
  if (!v.is_string()) throw ScenarioError(where, "must be a string");
  return v.get<std::string>();
}

// Checks only the count and that each row is a string; what a row holds is left to the caller, as
// boards and maps are written differently.
std::vector<std::string> Rows(const json& v, const std::string& where) {
  if (!v.is_array() || v.size() != kGribRows) throw ScenarioError(where, "must be nine strings, top row first");
  std::vector<std::string> rows;
  for (size_t i = 0; i < v.size(); ++i) rows.push_back(Str(v[i], where + "[" + std::to_string(i) + "]"));
  return rows;
}

// Board tokens: ".", "?", "0".."6" with an optional power suffix b/r/c/t, "M", "S".
bool BoardToken(const std::string& t) {
  if (t == "." || t == "?" || t == "M" || t == "S") return true;
  // "3" and "3b" pass, "7" and "3x" do not. The empty test comes first because t[0] is read right
  // after it.
  if (t.empty() || t[0] < '0' || t[0] > '6') return false;
  return t.size() == 1 || (t.size() == 2 && std::string("brct").find(t[1]) != std::string::npos);
}

// Keeps empty parts and drops spaces: "1, 2,,3" gives "1", "2", "" and "3". A forgotten code in a
// map row therefore shows up as an empty one instead of shifting the rest.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (c == sep) {
      out.push_back(cur);
      cur.clear();
    } else if (c != ' ') {
      cur += c;
    }
  }
  out.push_back(cur);
  return out;
}

std::vector<std::string> Tokens(const std::string& row) {
  // Board rows may separate tokens by spaces or commas.
  std::vector<std::string> out;
  // Unlike Split, runs of separators count as one and empty parts vanish: "1b,  2" gives "1b" and
  // "2".
  std::string cur;
  for (char c : row) {
    if (c == ' ' || c == ',') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

std::array<float, 4> Coords(const json& v, const std::string& where, size_t n, bool cells) {
  if (!v.is_array() || v.size() != n) throw ScenarioError(where, "must be a list of " + std::to_string(n) + " numbers");
  // Callers ask for 2 or 4 numbers; with 2, the last two entries stay 0. No n above 4 fits this
  // array.
  std::array<float, 4> xy{};
  for (size_t i = 0; i < n; ++i) {
    std::string w = where + "[" + std::to_string(i) + "]";
    // Cells come as column, row pairs, so even places go from 0 to 6 and odd ones from 0 to 8. The
    // pair [6, 8] is the last cell, and [8, 6] is refused at its first number.
    if (cells)
      xy[i] = static_cast<float>(Int(v[i], w, 0, i % 2 == 0 ? 6 : 8));
    else
      xy[i] = Num(v[i], w, -100000, 100000);
  }
  return xy;
}

// The first key found in the order below decides the action, so where two actions share a key that
// order matters.
ScenarioStep ParseStep(const json& s, const std::string& where) {
  if (!s.is_object() || s.empty()) throw ScenarioError(where, "must be an object with one action");
  ScenarioStep st;
  using K = ScenarioStep::Kind;
  if (s.contains("drag_px")) {
    // Before "seconds": a drag carries its duration under that key.
    st.kind = K::DragPx;
    st.xy = Coords(s["drag_px"], where + ".drag_px", 4, false);
    st.seconds = s.contains("seconds") ? Num(s["seconds"], where + ".seconds", 0, 60) : 0.25f;
  } else if (s.contains("tap_level")) {
    st.kind = K::TapLevel;
    st.level = Int(s["tap_level"], where + ".tap_level", 1, 5000);
  } else if (s.contains("frames")) {
    st.kind = K::Frames;
    st.frames = Int(s["frames"], where + ".frames", 0, 10'000'000);
  } else if (s.contains("seconds")) {
    st.kind = K::Seconds;
    st.seconds = Num(s["seconds"], where + ".seconds", 0, 1e6);
  } else if (s.contains("until")) {
    st.kind = K::Until;
    st.until = Str(s["until"], where + ".until");
    const auto& known = UntilConditions();
    const auto& scenes = ScenarioScenes();
    // A scene condition is the prefix plus a full scene name: "scene:HomeScene" passes, and a
    // misspelt name is refused here rather than waited for in vain.
    const bool sceneCond = st.until.rfind("scene:", 0) == 0 &&
                           std::find(scenes.begin(), scenes.end(), st.until.substr(6)) != scenes.end();
    // The list of conditions holds the bare prefix "scene:" as an entry, which is no condition by
    // itself and has to be excluded by hand.
    if (!sceneCond && (st.until == "scene:" || std::find(known.begin(), known.end(), st.until) == known.end()))
      throw ScenarioError(where + ".until", "unknown condition \"" + st.until + "\"");
    // A wait always has an end: without "max_seconds" it is 60 seconds, which counts as 3600
    // frames in the scenario's total.
    st.maxSeconds = s.contains("max_seconds") ? Num(s["max_seconds"], where + ".max_seconds", 0, 1e6) : 60.f;
  } else if (s.contains("board")) {
    st.kind = K::Board;
    st.board = Rows(s["board"], where + ".board");
    for (size_t r = 0; r < kGribRows; ++r) {
      // The tokens are split only to check them; the step keeps the rows as they were written.
      auto toks = Tokens(st.board[r]);
      std::string w = where + ".board[" + std::to_string(r) + "]";
      if (toks.size() != kGribColumns) throw ScenarioError(w, "must hold seven tokens");
      for (auto& t : toks)
        if (!BoardToken(t)) throw ScenarioError(w, "unknown token \"" + t + "\"");
    }
  } else if (s.contains("draws")) {
    st.kind = K::Draws;
    const json& d = s["draws"];
    if (!d.is_array()) throw ScenarioError(where + ".draws", "must be a list of whole numbers");
    Bounded(d, where + ".draws", kMaxListLength);
    for (size_t i = 0; i < d.size(); ++i)
      st.draws.push_back(Int(d[i], where + ".draws[" + std::to_string(i) + "]", -1'000'000, 1'000'000));
  } else if (s.contains("values")) {
    st.kind = K::Values;
    const json& d = s["values"];
    if (!d.is_array()) throw ScenarioError(where + ".values", "must be a list of numbers");
    Bounded(d, where + ".values", kMaxListLength);
    for (size_t i = 0; i < d.size(); ++i)
      st.values.push_back(Num(d[i], where + ".values[" + std::to_string(i) + "]", -1e9, 1e9));
  } else if (s.contains("swipe")) {
    st.kind = K::Swipe;
    st.xy = Coords(s["swipe"], where + ".swipe", 4, true);
  } else if (s.contains("swipe_px")) {
    st.kind = K::SwipePx;
    // Pixels may lie off the screen or be negative, unlike the cells of "swipe", which have to be
    // on the board.
    st.xy = Coords(s["swipe_px"], where + ".swipe_px", 4, false);
  } else if (s.contains("tap")) {
    st.kind = K::Tap;
    st.xy = Coords(s["tap"], where + ".tap", 2, true);
  } else if (s.contains("press")) {
    st.kind = K::Press;
    st.xy = Coords(s["press"], where + ".press", 2, true);
  } else if (s.contains("release")) {
    st.kind = K::Release;
    st.xy = Coords(s["release"], where + ".release", 2, true);
  } else if (s.contains("back")) {
    st.kind = K::Back;
    if (!s["back"].is_boolean()) throw ScenarioError(where + ".back", "must be true");
  } else if (s.contains("quit")) {
    st.kind = K::Quit;
    if (!s["quit"].is_boolean()) throw ScenarioError(where + ".quit", "must be true");
  } else if (s.contains("button")) {
    st.kind = K::Button;
    st.name = Str(s["button"], where + ".button");
  } else if (s.contains("dump")) {
    // A dump may also name stored settings and map buttons, and the values it expects. All three
    // are optional.
    st.kind = K::Dump;
    st.name = Str(s["dump"], where + ".dump");
    if (s.contains("prefs")) {
      const json& p = s["prefs"];
      if (!p.is_array()) throw ScenarioError(where + ".prefs", "must be a list of keys");
      Bounded(p, where + ".prefs", kMaxListLength);
      for (size_t i = 0; i < p.size(); ++i) st.prefs.push_back(Str(p[i], where + ".prefs[" + std::to_string(i) + "]"));
    }
    if (s.contains("buttons")) {
      const json& b = s["buttons"];
      if (!b.is_array()) throw ScenarioError(where + ".buttons", "must be a list of levels");
      Bounded(b, where + ".buttons", 5000);
      for (size_t i = 0; i < b.size(); ++i)
        st.buttons.push_back(Int(b[i], where + ".buttons[" + std::to_string(i) + "]", 1, 5000));
    }
    if (s.contains("expect")) {
      // Only the keys are checked here, against DumpKeys, so a misspelt one fails at once. The
      // values may be of any JSON type.
      const json& e = s["expect"];
      if (!e.is_object()) throw ScenarioError(where + ".expect", "must be an object of dump key: value");
      for (auto it = e.begin(); it != e.end(); ++it)
        if (std::find(DumpKeys().begin(), DumpKeys().end(), it.key()) == DumpKeys().end())
          throw ScenarioError(where + ".expect." + KeyName(it.key()), "not a key of a dump");
      st.expect = e;
    }
  } else {
    throw ScenarioError(where, "no known action (frames, seconds, until, board, draws, values, swipe, swipe_px, tap, "
                               "press, release, back, button, tap_level, drag_px, dump)");
  }
  return st;
}

}  // namespace

// The names an "expect" may use. A key added to the dump has to be added here before a scenario
// can expect it.
const std::vector<std::string>& DumpKeys() {
  static const std::vector<std::string> k = {
      "label", "frame", "time", "scene", "mode", "level", "GameState", "GameTime", "Score", "ComboCount",
      "CellNotEmpty", "isShowStar", "isStar", "m_iHintTime", "hint", "timeScale", "board", "cells", "moving",
      "screens", "prefs", "log", "events", "sounds", "camera_y", "content_y", "popup", "popup_texts", "marker",
      "enableclick", "switch", "buttons"};
  return k;
}

// Used both for the "scene" field and for "scene:" conditions, so a new scene needs only this one
// entry to be accepted in either place.
const std::vector<std::string>& ScenarioScenes() {
  static const std::vector<std::string> s = {
      "PlayScene", "LoadingScene", "HomeScene", "InfoScene", "MapScene", "MapScene_World2", "MapScene_World3",
      "MapScene_World4", "MapScene_World5", "MapScene_World6", "MapScene_World7", "MapScene_World8",
      "MapScene_World9", "MapScene_World10"};
  return s;
}

// The last entry is a prefix rather than a condition; ParseStep completes it with a scene name.
const std::vector<std::string>& UntilConditions() {
  static const std::vector<std::string> c = {"playing",  "settled",    "win-screen", "lose-screen",
                                             "revive-offer", "map-ready", "popup-open", "scene:"};
  return c;
}

// Fields that are absent keep the defaults of Scenario; only "steps" is required, and an empty
// list is accepted.
Scenario ParseScenario(const json& doc) {
  if (!doc.is_object()) throw ScenarioError("(scenario)", "must be a JSON object");
  Scenario sc;
  if (doc.contains("mode")) {
    sc.mode = Str(doc["mode"], "mode");
    if (sc.mode != "level" && sc.mode != "classic") throw ScenarioError("mode", "must be \"level\" or \"classic\"");
  }
  if (doc.contains("level")) sc.level = Int(doc["level"], "level", 1, 5000);
  if (doc.contains("scene")) {
    sc.scene = Str(doc["scene"], "scene");
    const auto& scenes = ScenarioScenes();
    if (std::find(scenes.begin(), scenes.end(), sc.scene) == scenes.end())
      throw ScenarioError("scene", "no scene named \"" + sc.scene + "\"");
  }
  if (doc.contains("entry")) {
    sc.entry = Str(doc["entry"], "entry");
    if (sc.entry != "home" && sc.entry != "play-next" && sc.entry != "switch-next" && sc.entry != "switch-per")
      throw ScenarioError("entry", "must be \"home\", \"play-next\", \"switch-next\" or \"switch-per\"");
  }
  if (doc.contains("seed")) {
    const json& s = doc["seed"];
    // Negative numbers are the only whole numbers stored as signed by the parser, so the sign is
    // looked at just for those. A seed above the signed range stays valid.
    if (!s.is_number_integer() || (s.is_number_integer() && !s.is_number_unsigned() && s.get<long long>() < 0))
      throw ScenarioError("seed", "must be a whole number of 0 or more");
    sc.seed = s.get<uint64_t>();
  }
  if (doc.contains("map")) {
    // Each row is taken apart only for checking; the rows themselves are stored as text.
    auto rows = Rows(doc["map"], "map");
    for (size_t r = 0; r < rows.size(); ++r) {
      auto codes = Split(rows[r], ',');
      std::string w = "map[" + std::to_string(r) + "]";
      if (codes.size() != kGribColumns) throw ScenarioError(w, "must hold seven comma-separated codes");
      for (auto& c : codes) {
        // Holds how many characters stoi read. For "12x" that is 2 of 3, which shows that
        // something follows the number.
        size_t used = 0;
        try {
          (void)std::stoi(c, &used);
        } catch (...) {
          // Text without a number and numbers too large for an int both make stoi throw. Zero then
          // differs from the length of the code, so both end in the error below.
          used = 0;
        }
        if (c.empty() || used != c.size()) throw ScenarioError(w, "\"" + c + "\" is not a whole number");
      }
    }
    sc.map = rows;
  }
  if (doc.contains("progress")) sc.progress = Str(doc["progress"], "progress");
  if (doc.contains("prefs")) {
    const json& p = doc["prefs"];
    if (!p.is_object()) throw ScenarioError("prefs", "must be an object of key: value");
    // Lists, objects, booleans and null are refused. The error names the key, and KeyName makes an
    // empty one visible as prefs."".
    for (auto it = p.begin(); it != p.end(); ++it)
      if (!it->is_string() && !it->is_number())
        throw ScenarioError("prefs." + KeyName(it.key()), "must be a number or a string");
    sc.prefs = p;
  }
  const json& steps = Need(doc, "steps", "");
  if (!steps.is_array()) throw ScenarioError("steps", "must be a list");
  Bounded(steps, "steps", kMaxSteps);
  double waits = 0;
  for (size_t i = 0; i < steps.size(); ++i) {
    const std::string where = "steps[" + std::to_string(i) + "]";
    // The reference points into sc.steps and may dangle once another step is added, so it must not
    // be kept beyond this round.
    const ScenarioStep& st = sc.steps.emplace_back(ParseStep(steps[i], where));
    using K = ScenarioStep::Kind;
    // Adds up the longest time each step may wait, in frames: 0.5 seconds count as 30, and an
    // "until" counts with its full limit even if it may end sooner. Other actions add nothing.
    waits += st.kind == K::Frames ? st.frames : (st.kind == K::Seconds || st.kind == K::DragPx) ? st.seconds * 60.0 : st.kind == K::Until ? st.maxSeconds * 60.0 : 0;
    // Each step's own limit is looser than the total: a single "seconds" of 1000000 passes its
    // range check but makes 60000000 frames and is refused here. Stopping inside the loop names
    // the step that went over.
    if (waits > kMaxWaitFrames)
      throw ScenarioError(where, "the waits add up to more than " + std::to_string(static_cast<long>(kMaxWaitFrames)) + " frames");
  }
  // Runs after the known fields were read, so a bad value in one of those is reported first.
  // Unknown names are refused so that a misspelt "sede" does not silently leave the default seed.
  // "comment" is accepted but not read.
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    static const std::vector<std::string> known = {"mode", "level", "seed",  "map",   "progress",
                                                   "prefs", "steps", "comment", "scene", "entry"};
    if (std::find(known.begin(), known.end(), it.key()) == known.end())
      throw ScenarioError(KeyName(it.key()), "unknown field");
  }
  return sc;
}

// Only the parsing needs its errors converted; ParseScenario throws ScenarioError by itself and is
// kept outside the try.
Scenario ParseScenarioText(const std::string& text) {
  json doc;
  try {
    doc = JsonInput::Parse(text);
  } catch (const JsonInput::Error& e) {
    throw ScenarioError(e.field, e.reason);
  }
  return ParseScenario(doc);
}

// Reading comes with its own conversion, so a caller has one error type to handle for the file,
// the JSON and the content.
Scenario ReadScenarioFile(const std::string& path) {
  std::string text;
  try {
    text = JsonInput::ReadFile(path);
  } catch (const JsonInput::Error& e) {
    throw ScenarioError(e.field, e.reason);
  }
  return ParseScenarioText(text);
}

// Scenario files: any text either parses or throws ScenarioError naming the field at fault;
// nothing else escapes. A scenario that parses holds only what the reader promises: a known
// mode, a level in range, a nine-row map, and steps whose boards, coordinates and conditions
// are within bounds. Parsing the same text twice gives the same scenario.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "sim/Scenario.h"

namespace {

void CheckStep(const ScenarioStep& st) {
  using K = ScenarioStep::Kind;
  switch (st.kind) {
    case K::Frames: FUZZ_CHECK(st.frames >= 0, "frames are not negative"); break;
    case K::Seconds: FUZZ_CHECK(std::isfinite(st.seconds) && st.seconds >= 0, "seconds are finite"); break;
    case K::Until: {
      const auto& known = UntilConditions();
      FUZZ_CHECK(std::find(known.begin(), known.end(), st.until) != known.end(), "a known condition");
      FUZZ_CHECK(std::isfinite(st.maxSeconds) && st.maxSeconds >= 0, "max_seconds is finite");
      break;
    }
    case K::Board: FUZZ_CHECK(st.board.size() == 9, "a board has nine rows"); break;
    case K::Swipe:
    case K::Tap:
    case K::Press:
    case K::Release: {
      const size_t n = st.kind == K::Swipe ? 4 : 2;
      for (size_t i = 0; i < n; ++i) {
        const float hi = i % 2 == 0 ? 6.f : 8.f;
        FUZZ_CHECK(st.xy[i] >= 0.f && st.xy[i] <= hi, "cell coordinates are on the board");
      }
      break;
    }
    case K::SwipePx:
      for (float v : st.xy) FUZZ_CHECK(std::isfinite(v), "pixel coordinates are finite");
      break;
    case K::Values:
      for (float v : st.values) FUZZ_CHECK(std::isfinite(v), "values are finite");
      break;
    case K::Dump: FUZZ_CHECK(st.expect.is_object(), "a dump's expectations are an object"); break;
    default: break;
  }
}

// The parts a run reads, as one comparable text.
std::string Summary(const Scenario& sc) {
  std::string s = sc.mode + "|" + std::to_string(sc.level) + "|" + std::to_string(sc.seed) + "|";
  if (sc.map)
    for (const auto& row : *sc.map) s += row + ";";
  s += "|" + sc.progress.value_or("-") + "|" + std::to_string(sc.steps.size());
  for (const auto& st : sc.steps) s += "|" + std::to_string(static_cast<int>(st.kind)) + ":" + st.name;
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Scenario sc;
  try {
    sc = ParseScenarioText(text);
  } catch (const ScenarioError& e) {
    FUZZ_CHECK(!e.field.empty(), "a scenario error names its field");
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "escaped: %s\n", e.what());
    FUZZ_CHECK(false, "only ScenarioError leaves the reader");
  } catch (...) {
    FUZZ_CHECK(false, "only ScenarioError leaves the reader");
  }
  FUZZ_CHECK(sc.mode == "level" || sc.mode == "classic", "a known mode");
  FUZZ_CHECK(sc.level >= 1 && sc.level <= 5000, "a level in range");
  if (sc.map) FUZZ_CHECK(sc.map->size() == 9, "a map has nine rows");
  FUZZ_CHECK(sc.prefs.is_object(), "prefs are an object");
  for (const auto& st : sc.steps) CheckStep(st);

  Scenario again = ParseScenarioText(text);
  FUZZ_CHECK(Summary(again) == Summary(sc), "parsing twice agrees");
  return 0;
}

// Replay files: any text either reads or throws a std::runtime_error whose message begins with
// the field at fault ("events[3]: ..."); nothing else escapes and nothing crashes, however deep
// it nests. A replay that reads holds only what playback relies on: a level in range, a bounded
// frame count, events that rise within it at finite pixels, frame seconds from 0 to 1 (no more
// of them than frames) and an end state that is an object. Written back out, it reads the same.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzCheck.h"
#include "sim/Replay.h"

namespace {

bool NamesAField(const std::string& what) {
  const size_t colon = what.find(": ");
  return colon != std::string::npos && colon > 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Replay r;
  try {
    r = ParseReplayText(text);
  } catch (const std::runtime_error& e) {
    FUZZ_CHECK(NamesAField(e.what()), "a replay error names its field");
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "escaped: %s\n", e.what());
    FUZZ_CHECK(false, "only runtime errors leave the reader");
  } catch (...) {
    FUZZ_CHECK(false, "only runtime errors leave the reader");
  }
  FUZZ_CHECK(r.level >= 1 && r.level <= 5000, "a level in range");
  FUZZ_CHECK(r.frames >= 0 && r.frames <= 4 * 3600 * 60, "a bounded frame count");
  int last = 1;
  for (const SimInput& e : r.inputs) {
    FUZZ_CHECK(e.frame >= last && e.frame <= r.frames, "events rise within the frames");
    FUZZ_CHECK(std::isfinite(e.px.x) && std::isfinite(e.px.y), "events at finite pixels");
    last = e.frame;
  }
  FUZZ_CHECK(r.frameSeconds.size() <= static_cast<size_t>(r.frames), "no more frame seconds than frames");
  for (float s : r.frameSeconds) FUZZ_CHECK(s >= 0.f && s <= 1.f, "frame seconds from 0 to 1");
  FUZZ_CHECK(r.final.is_object(), "the end state is an object");

  Replay back = ParseReplayText(r.ToJson().dump());
  FUZZ_CHECK(back.seed == r.seed && back.level == r.level && back.classic == r.classic && back.frames == r.frames &&
                 back.bot == r.bot && back.progress == r.progress && back.build == r.build,
             "written back out, the header reads the same");
  FUZZ_CHECK(back.inputs.size() == r.inputs.size(), "written back out, every event reads");
  for (size_t i = 0; i < r.inputs.size(); ++i)
    FUZZ_CHECK(back.inputs[i].frame == r.inputs[i].frame && back.inputs[i].kind == r.inputs[i].kind &&
                   back.inputs[i].px.x == r.inputs[i].px.x && back.inputs[i].px.y == r.inputs[i].px.y,
               "written back out, events read the same");
  FUZZ_CHECK(back.frameSeconds == r.frameSeconds, "written back out, frame seconds read the same");
  FUZZ_CHECK(back.final == r.final, "written back out, the end state reads the same");
  return 0;
}

// Level maps: any bytes either read as a 7 x 9 table or are refused with exactly one warning.
// A table that reads never holds the code 10, reads the same every time, reads the same with
// CR LF line endings, and written back out as text reads to the very same table.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "board/GribManager.h"
#include "platform/engine/Log.h"
#include "platform/res/Resources.h"

namespace {

int g_warnings = 0;

std::optional<MapTable> Read(const std::string& text) {
  Resources::SetOverlay("Maps/fuzz", text);
  g_warnings = 0;
  return GribManager::MapReader("fuzz");
}

// The table as a map file: top row first, seven codes a line.
std::string Write(const MapTable& map) {
  std::string out;
  for (int y = 8; y >= 0; --y) {
    for (int x = 0; x < kGribColumns; ++x) out += std::to_string(map[x][y]) + (x < 6 ? "," : "\n");
  }
  return out;
}

std::string WithCrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Log::SetEcho(false);
  Log::SetListener([](Log::Level level, std::string_view) {
    if (level == Log::Level::Warn) ++g_warnings;
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::optional<MapTable> map = Read(text);
  if (!map) {
    FUZZ_CHECK(g_warnings == 1, "a refused map logs exactly one warning");
  } else {
    FUZZ_CHECK(g_warnings == 0, "a map that reads logs nothing");
    FUZZ_CHECK(map->size() == 7 && (*map)[0].size() == 9, "7 x 9 codes");
    for (const auto& column : *map)
      for (int32_t code : column) FUZZ_CHECK(code != 10, "the code 10 never reads");
  }

  std::optional<MapTable> again = Read(text);
  FUZZ_CHECK(again.has_value() == map.has_value() && (!map || *again == *map), "reading twice agrees");

  std::optional<MapTable> crlf = Read(WithCrLf(text));
  FUZZ_CHECK(crlf.has_value() == map.has_value() && (!map || *crlf == *map), "CR LF reads like LF");

  if (map) {
    std::optional<MapTable> back = Read(Write(*map));
    FUZZ_CHECK(back && *back == *map, "a table written back out reads to the same table");
  }
  return 0;
}

#include "board/GribManager.h"

#include <charconv>
#include <string_view>

#include "platform/engine/Log.h"
#include "platform/res/Resources.h"

namespace {
constexpr int kColumns = 7;
constexpr int kRows = 9;
constexpr int kTokens = kColumns * kRows;

bool IsBlank(char c) { return c == ' ' || c == '\r' || c == '\v' || c == '\f'; }

// One token as a signed 32-bit integer; blanks around the digits are fine, nothing else is.
std::optional<int32_t> ParseCode(std::string_view token) {
  while (!token.empty() && IsBlank(token.front())) token.remove_prefix(1);
  while (!token.empty() && IsBlank(token.back())) token.remove_suffix(1);
  if (!token.empty() && token.front() == '+') token.remove_prefix(1);
  if (token.empty()) return std::nullopt;
  int32_t value = 0;
  auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
  if (ec != std::errc{} || end != token.data() + token.size()) return std::nullopt;
  return value;
}
}  // namespace

std::optional<MapTable> GribManager::MapReader(const std::string& mapName) {
  const std::string name = "Maps/" + mapName;
  std::optional<std::string> text = Resources::LoadText(name);
  if (!text) {
    Log::Warn("map " + name + ": missing");
    return std::nullopt;
  }
  MapTable map{};
  std::string_view rest = *text;
  for (int i = 0; i < kTokens; ++i) {
    // Every tab, line feed and comma ends a token; what follows the last one is a token too.
    size_t sep = rest.find_first_of("\t\n,");
    if (sep == std::string_view::npos && rest.empty()) {
      Log::Warn("map " + name + ": only " + std::to_string(i) + " values");
      return std::nullopt;
    }
    std::string_view token = rest.substr(0, sep);
    rest = sep == std::string_view::npos ? std::string_view{} : rest.substr(sep + 1);
    std::optional<int32_t> code = ParseCode(token);
    if (!code) {
      Log::Warn("map " + name + ": value " + std::to_string(i + 1) + " is not an integer");
      return std::nullopt;
    }
    // A 10 would make a cell of type 0, which has no sprite; such a map is refused whole.
    if (*code == 10) {
      Log::Warn("map " + name + ": value " + std::to_string(i + 1) + " is the invalid code 10");
      return std::nullopt;
    }
    // The file reads like the screen: the first line is the top row.
    map[i % kColumns][kRows - 1 - i / kColumns] = *code;
  }
  return map;
}

Cell GribManager::SetCell(int code, int x, int y) {
  Cell cell;
  cell.CellPosition = Vector2(static_cast<float>(x), static_cast<float>(y));
  if (code < 11) {
    cell.CellType = code % 10;
    cell.CellEffect = 0;
  } else {
    cell.CellType = code / 10;
    cell.CellEffect = code % 10;
  }
  return cell;
}

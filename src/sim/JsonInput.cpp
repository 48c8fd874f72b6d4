/*
 * Reads JSON text from disk and checks it against fixed limits before other code relies on it.
 * ReadFile bounds the file, Parse bounds the nesting, and WholeNumber bounds single values; each
 * failure is an Error that carries the field and the reason apart, so callers can rethrow them in
 * their own type.
 */
#include "sim/JsonInput.h"

#include <filesystem>
#include <fstream>
#include <sstream>

using nlohmann::json;

namespace JsonInput {

std::string ReadFile(const std::string& path) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) throw Error("(file)", "cannot read " + path);
  // A FIFO would hang the read and a device never end it.
  if (!std::filesystem::is_regular_file(status)) throw Error("(file)", path + " is not a regular file");
  // A failed size query yields the largest possible value, so it is refused here as well. A file
  // of exactly 67108864 bytes still passes.
  if (std::filesystem::file_size(path, ec) > kMaxFileBytes || ec)
    throw Error("(file)", path + " is larger than " + std::to_string(kMaxFileBytes) + " bytes");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Error("(file)", "cannot read " + path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

json Parse(const std::string& text) {
  // Checked while parsing, so a deep text never becomes a deep value.
  auto limit = [](int depth, json::parse_event_t event, json&) {
    // The outermost value starts at depth 0, so 64 nested levels pass and the 65th is refused. The
    // Error is not a json::exception and leaves the catch below untouched.
    if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
        depth >= kMaxDepth)
      throw Error("(file)", "nested deeper than " + std::to_string(kMaxDepth) + " levels");
    return true;
  };
  try {
    return json::parse(text, limit);
  } catch (const json::exception& e) {  // syntax errors and numbers too large to hold
    throw Error("(file)", std::string("not valid JSON: ") + e.what());
  }
}

long long WholeNumber(const json& v, const std::string& field, long long lo, long long hi) {
  const std::string range = "must be between " + std::to_string(lo) + " and " + std::to_string(hi);
  if (!v.is_number_integer()) throw Error(field, "must be a whole number");
  // Unsigned values are compared before the cast, as 18446744073709551615 would otherwise turn
  // into -1.
  if (v.is_number_unsigned()) {
    const std::uint64_t u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(hi) || (lo > 0 && u < static_cast<std::uint64_t>(lo))) throw Error(field, range);
    return static_cast<long long>(u);
  }
  const std::int64_t x = v.get<std::int64_t>();
  if (x < lo || x > hi) throw Error(field, range);
  return x;
}

std::string KeyName(const std::string& key) { return key.empty() ? "\"\"" : key; }

}  // namespace JsonInput

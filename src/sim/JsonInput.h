#pragma once
// Reading the simulator's JSON inputs (scenarios, replays) within limits: a file of the right
// kind and size, nesting no deeper than a real file needs, whole numbers that fit.
#include <cstdint>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace JsonInput {

/// A file or value out of bounds; `field` names where ("events[3]", "(file)").
struct Error : std::runtime_error {
  std::string field;
  std::string reason;
  Error(std::string f, const std::string& why) : std::runtime_error(f + ": " + why), field(std::move(f)), reason(why) {}
};

/// Deeper than any scenario or replay nests; deep values overflow the stack when copied.
inline constexpr int kMaxDepth = 64;
/// Far above any real file (a long desktop replay is a few megabytes).
inline constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

/// The text of a regular file of at most kMaxFileBytes; Error "(file)" otherwise.
std::string ReadFile(const std::string& path);
/// Parses text, refusing nesting deeper than kMaxDepth and numbers too large to hold
/// (Error "(file)").
nlohmann::json Parse(const std::string& text);
/// v as a whole number in lo … hi (no fractions, no wrap-around); Error naming field.
long long WholeNumber(const nlohmann::json& v, const std::string& field, long long lo, long long hi);
/// A key as it reads in a field name: an empty key shows as "".
std::string KeyName(const std::string& key);

}  // namespace JsonInput

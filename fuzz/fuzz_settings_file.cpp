// The settings file decoder: any bytes either decode or are refused with a reason. Whatever
// decodes encodes to a file of the same size (the same entries, perhaps in another order), and
// that file decodes and encodes again to itself byte for byte.
//
// A fuzzer rarely guesses a checksum, so an input whose first byte is even is taken as a payload
// and given a correct header here; an odd first byte means the rest is a whole file as it is.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "platform/store/SettingsFile.h"

namespace {

std::uint32_t Crc32(const std::string& bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xFFFFFFFFu;
}

void PutU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
}

std::string WithHeader(const std::string& payload) {
  std::string file = std::string("SETS\r\n\x1a\n", 8);
  PutU32(file, 1);
  PutU32(file, static_cast<std::uint32_t>(payload.size()));
  PutU32(file, Crc32(payload));
  return file + payload;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string bytes = (data[0] & 1u) ? rest : WithHeader(rest);

  std::string error;
  std::optional<SettingsFile::Values> values = SettingsFile::Decode(bytes, error);
  if (!values) {
    FUZZ_CHECK(!error.empty(), "a refused file says why");
    return 0;
  }
  FUZZ_CHECK(error.empty(), "a file that decodes leaves the error alone");

  const std::string encoded = SettingsFile::Encode(*values);
  FUZZ_CHECK(encoded.size() == bytes.size(), "the same entries encode to the same size");

  std::string error2;
  std::optional<SettingsFile::Values> back = SettingsFile::Decode(encoded, error2);
  FUZZ_CHECK(back.has_value(), "what Encode writes decodes");
  FUZZ_CHECK(back->size() == values->size(), "decode, encode, decode keeps every key");
  for (const auto& [key, value] : *values) {
    auto it = back->find(key);
    FUZZ_CHECK(it != back->end(), "decode, encode, decode keeps every key");
    FUZZ_CHECK(it->second.index() == value.index(), "decode, encode, decode keeps every type");
  }
  FUZZ_CHECK(SettingsFile::Encode(*back) == encoded, "encode of the decoded file gives the same bytes");
  return 0;
}

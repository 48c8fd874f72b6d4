// The saved-game file reader: any bytes either decode to a whole saved game or are refused.
// Whatever decodes has a name that stays inside the saves folder, and encodes to a file that
// decodes to the same game and encodes again to itself byte for byte.
//
// A fuzzer rarely builds the magic line and a header whose sizes add up, so an input whose
// first byte is even is taken as contents and given a valid header here; an odd first byte
// means the rest is a whole file as it is.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "platform/services/SaveFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::vector<uint8_t> file;
  if (data[0] % 2 == 0) {
    SaveFolder::Version v;
    v.meta.name = "Autosaved";
    v.meta.description = std::string(reinterpret_cast<const char*>(data + 1), std::min<size_t>(size - 1, 40));
    v.meta.playedMillis = static_cast<int64_t>(size);
    v.contents.assign(data + 1, data + size);
    file = SaveFolder::Encode(v);
  } else {
    file.assign(data + 1, data + size);
  }
  SaveFolder::Version got;
  if (SaveFolder::Decode(file, "f.lsave", got) != games::Status::Success) return 0;
  FUZZ_CHECK(SaveFolder::NameFits(got.meta.name), "a decoded name fits the folder");
  FUZZ_CHECK(got.meta.name.find('/') == std::string::npos && got.meta.name[0] != '.', "no path in a name");
  FUZZ_CHECK(got.meta.playedMillis >= 0, "play time is not negative");
  FUZZ_CHECK(got.meta.coverBytes == static_cast<int64_t>(got.cover.size()), "cover size as read");
  const std::vector<uint8_t> again = SaveFolder::Encode(got);
  SaveFolder::Version back;
  FUZZ_CHECK(SaveFolder::Decode(again, "f.lsave", back) == games::Status::Success, "written back, it reads");
  FUZZ_CHECK(back.meta.name == got.meta.name && back.meta.description == got.meta.description &&
                 back.meta.playedMillis == got.meta.playedMillis && back.meta.writtenAt == got.meta.writtenAt &&
                 back.contents == got.contents && back.cover == got.cover,
             "written back, it reads the same");
  FUZZ_CHECK(SaveFolder::Encode(back) == again, "encodes to itself");
  return 0;
}

/*
 * Holds run-time pictures in one process-wide map from generated name to pixels, beside a running
 * byte total that adding raises and removing lowers. A look-up returns a pointer into that map, so
 * it must not be kept past the removal of its picture or a clear.
 */
#include "platform/render/RuntimeArt.h"

#include <map>

namespace RuntimeArt {

namespace {
struct Store {
  std::map<std::string, Picture> pictures;
  size_t bytes = 0;
  size_t capacity = 64u << 20;
  // Clear leaves this counter alone, so a name given out earlier is not handed to a later picture.
  uint64_t next = 1;
};
Store& S() {
  static Store s;
  return s;
}
}  // namespace

std::string Add(int width, int height, std::vector<uint8_t> rgba) {
  Store& s = S();
  if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * height * 4) return "";
  if (s.bytes + rgba.size() > s.capacity) return "";
  uint64_t id = s.next++;
  std::string name = "@pic/" + std::to_string(id);
  s.bytes += rgba.size();
  s.pictures[name] = Picture{width, height, std::move(rgba), id};
  return name;
}

const Picture* Find(const std::string& name) {
  auto it = S().pictures.find(name);
  return it == S().pictures.end() ? nullptr : &it->second;
}

bool IsRuntimeName(const std::string& name) { return name.size() > 5 && name.compare(0, 5, "@pic/") == 0; }

void Remove(const std::string& name) {
  Store& s = S();
  auto it = s.pictures.find(name);
  if (it == s.pictures.end()) return;
  s.bytes -= it->second.rgba.size();
  s.pictures.erase(it);
}

void Clear() {
  S().pictures.clear();
  S().bytes = 0;
}

size_t TotalBytes() { return S().bytes; }

// Lowering the cap evicts nothing; it only makes later additions fail.
void SetCapacity(size_t bytes) { S().capacity = bytes; }

}  // namespace RuntimeArt

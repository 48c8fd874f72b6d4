#include "platform/engine/Object.h"

namespace {
// Never destroyed: objects left at exit still run their destructors after other statics go.
std::vector<uint32_t>& FreeSlots() {
  static auto* slots = new std::vector<uint32_t>;
  return *slots;
}
size_t g_live = 0;
}  // namespace

Object::Object() {
  auto& gens = *generations_;
  if (!FreeSlots().empty()) {
    id_.index = FreeSlots().back();
    FreeSlots().pop_back();
  } else {
    id_.index = static_cast<uint32_t>(gens.size());
    gens.push_back(0);
  }
  // Generations start at 1 and skip 0 on wrap, so a default id never matches.
  uint32_t g = gens[id_.index] + 1;
  if (g == 0) g = 1;
  gens[id_.index] = g;
  id_.generation = g;
  ++g_live;
}

Object::~Object() {
  auto& gens = *generations_;
  // Bumping the generation makes every outstanding handle compare false.
  uint32_t g = gens[id_.index] + 1;
  gens[id_.index] = g == 0 ? 1 : g;
  FreeSlots().push_back(id_.index);
  --g_live;
}

size_t Object::LiveCount() { return g_live; }

#include "platform/engine/Object.h"

namespace {
std::vector<uint32_t> g_freeSlots;
size_t g_live = 0;
}  // namespace

std::vector<uint32_t>& Object::Generations() {
  static std::vector<uint32_t> generations;
  return generations;
}

Object::Object() {
  auto& gens = Generations();
  if (!g_freeSlots.empty()) {
    id_.index = g_freeSlots.back();
    g_freeSlots.pop_back();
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
  auto& gens = Generations();
  // Bumping the generation makes every outstanding handle compare false.
  uint32_t g = gens[id_.index] + 1;
  gens[id_.index] = g == 0 ? 1 : g;
  g_freeSlots.push_back(id_.index);
  --g_live;
}

size_t Object::LiveCount() { return g_live; }

#include "platform/engine/Object.h"

Object::Object() {
  Slots& s = *slots_;
  if (!s.free.empty()) {
    id_.index = s.free.back();
    s.free.pop_back();
  } else {
    id_.index = static_cast<uint32_t>(s.generations.size());
    s.generations.push_back(0);
  }
  // Generations start at 1 and skip 0 on wrap, so a default id never matches.
  uint32_t& gen = s.generations[id_.index];
  gen = gen + 1 == 0 ? 1 : gen + 1;
  id_.generation = gen;
  ++s.live;
}

Object::~Object() {
  Slots& s = *slots_;
  // Bumping the generation makes every outstanding handle compare false.
  uint32_t& gen = s.generations[id_.index];
  gen = gen + 1 == 0 ? 1 : gen + 1;
  s.free.push_back(id_.index);
  --s.live;
}

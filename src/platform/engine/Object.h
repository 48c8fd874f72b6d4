#pragma once
// Identity of engine objects: a slot table with generations, so a handle to a destroyed
// object can never reach freed memory.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine/ObjectPool.h"

/// Id of an engine object: slot index plus the generation it was issued with.
struct ObjectId {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 means "no object"
  constexpr bool operator==(const ObjectId&) const = default;
};

/// Base of GameObject and Component: owns one slot of the identity table.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Objects and components live in the object pool; a delete through a base pointer hands
  // back the whole object's size, as the destructor is virtual.
  static void* operator new(size_t bytes) { return ObjectPool::Allocate(bytes); }
  static void operator delete(void* block, size_t bytes) noexcept { ObjectPool::Release(block, bytes); }

  /// This object's id; stays valid until the object is destroyed.
  ObjectId id() const { return id_; }
  /// True while the object with this id exists.
  static bool Alive(ObjectId id) {
    const std::vector<uint32_t>& g = slots_->generations;
    return id.generation != 0 && id.index < g.size() && g[id.index] == id.generation;
  }
  /// Number of live objects (tests and leak checks).
  static size_t LiveCount() { return slots_->live; }

 private:
  struct Slots {
    std::vector<uint32_t> generations;  // by slot index
    std::vector<uint32_t> free;         // slots to hand out again, last freed first
    size_t live;
  };
  // Never destroyed: objects left at exit still run their destructors after other statics go.
  // In the header so the handle check inlines at every use.
  inline static Slots* slots_ = new Slots();  // value-initialised: live starts at 0
  ObjectId id_;
};

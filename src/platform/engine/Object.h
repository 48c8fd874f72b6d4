#pragma once
// Identity of engine objects: a slot table with generations, so a handle to a destroyed
// object can never reach freed memory.
#include <cstddef>
#include <cstdint>
#include <vector>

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

  /// This object's id; stays valid until the object is destroyed.
  ObjectId id() const { return id_; }
  /// True while the object with this id exists.
  static bool Alive(ObjectId id) {
    return id.generation != 0 && id.index < Generations().size() && Generations()[id.index] == id.generation;
  }
  /// Number of live objects (tests and leak checks).
  static size_t LiveCount();

 private:
  static std::vector<uint32_t>& Generations();
  ObjectId id_;
};

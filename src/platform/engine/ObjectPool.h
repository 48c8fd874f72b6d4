#pragma once
// Storage for engine objects, their components and their small lists: blocks by size class,
// kept on free lists when released and handed out again. A scene is built and torn down as a
// whole, hundreds of blocks of a few sizes at once; the general allocator keeps only a handful
// per size in its fast cache and sends the rest through its bins both ways. Main thread only,
// like the rest of the object bookkeeping. Memory stays with the pool for the process's life.
#include <cstddef>

namespace ObjectPool {

/// A block of at least `bytes`, aligned for any object.
void* Allocate(size_t bytes);
/// Gives back a block from Allocate with the same `bytes`.
void Release(void* block, size_t bytes) noexcept;
/// Blocks handed out and not given back, of the sizes the pool keeps (tests and leak checks).
size_t BlocksInUse();
/// False in sanitizer builds, where every block comes from the heap so its checks see each one.
bool Pooling();

/// Allocator for containers the engine keeps inside objects (children, components).
template <class T>
struct Allocator {
  using value_type = T;
  Allocator() = default;
  template <class U> Allocator(const Allocator<U>&) {}
  T* allocate(size_t n) { return static_cast<T*>(Allocate(n * sizeof(T))); }
  void deallocate(T* p, size_t n) noexcept { Release(p, n * sizeof(T)); }
  template <class U> bool operator==(const Allocator<U>&) const { return true; }
};

}  // namespace ObjectPool

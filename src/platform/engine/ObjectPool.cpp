#include "platform/engine/ObjectPool.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define LUSTRANE_OBJECT_POOL 0  // the sanitizer watches each object's own block
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUSTRANE_OBJECT_POOL 0
#endif
#endif
#ifndef LUSTRANE_OBJECT_POOL
#define LUSTRANE_OBJECT_POOL 1
#endif

namespace {
size_t g_inUse = 0;
constexpr size_t kLargest = 1024;  // larger blocks (a few big components per scene) use the heap

#if LUSTRANE_OBJECT_POOL
constexpr size_t kGrain = 16;  // the alignment operator new promises
constexpr size_t kClasses = kLargest / kGrain + 1;
constexpr size_t kChunk = 256 * 1024;

struct FreeBlock { FreeBlock* next; };
FreeBlock* g_free[kClasses] = {};
// Fresh blocks are cut from the current chunk; the few bytes left at its end when a block no
// longer fits are not used.
char* g_next = nullptr;
char* g_end = nullptr;

size_t ClassOf(size_t bytes) { return bytes == 0 ? 1 : (bytes + kGrain - 1) / kGrain; }
#endif
}  // namespace

namespace ObjectPool {

void* Allocate(size_t bytes) {
  if (bytes > kLargest) return ::operator new(bytes);
  ++g_inUse;
#if LUSTRANE_OBJECT_POOL
  const size_t c = ClassOf(bytes);
  if (FreeBlock* b = g_free[c]) {
    g_free[c] = b->next;
    return b;
  }
  const size_t size = c * kGrain;
  if (static_cast<size_t>(g_end - g_next) < size) {
    g_next = static_cast<char*>(::operator new(kChunk));
    g_end = g_next + kChunk;
  }
  void* p = g_next;
  g_next += size;
  return p;
#else
  return ::operator new(bytes);
#endif
}

void Release(void* block, size_t bytes) noexcept {
  if (!block) return;
  if (bytes > kLargest) return ::operator delete(block, bytes);
  --g_inUse;
#if LUSTRANE_OBJECT_POOL
  auto* b = static_cast<FreeBlock*>(block);
  const size_t c = ClassOf(bytes);
  b->next = g_free[c];
  g_free[c] = b;
#else
  ::operator delete(block, bytes);
#endif
}

size_t BlocksInUse() { return g_inUse; }
bool Pooling() { return LUSTRANE_OBJECT_POOL != 0; }

}  // namespace ObjectPool

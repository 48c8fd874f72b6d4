#include "platform/engine/MainQueue.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace MainQueue {
namespace {
std::mutex g_mutex;
std::vector<std::function<void()>> g_items;
// Set with the lock held when an item is posted: a frame with nothing queued takes no lock.
std::atomic<bool> g_posted{false};
}  // namespace

void Post(std::function<void()> f) {
  std::lock_guard lock(g_mutex);
  g_items.push_back(std::move(f));
  g_posted.store(true, std::memory_order_release);
}

void Run() {
  if (!g_posted.load(std::memory_order_acquire)) return;
  std::vector<std::function<void()>> now;
  {
    std::lock_guard lock(g_mutex);
    now.swap(g_items);
    g_posted.store(false, std::memory_order_relaxed);
  }
  for (auto& f : now) f();  // what these post waits for the next frame
}

void Clear() {
  std::lock_guard lock(g_mutex);
  g_items.clear();
  g_posted.store(false, std::memory_order_relaxed);
}

size_t Pending() {
  std::lock_guard lock(g_mutex);
  return g_items.size();
}
}  // namespace MainQueue

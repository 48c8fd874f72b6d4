#include "platform/engine/MainQueue.h"

#include <mutex>
#include <vector>

namespace MainQueue {
namespace {
std::mutex g_mutex;
std::vector<std::function<void()>> g_items;
}  // namespace

void Post(std::function<void()> f) {
  std::lock_guard lock(g_mutex);
  g_items.push_back(std::move(f));
}

void Run() {
  std::vector<std::function<void()>> now;
  {
    std::lock_guard lock(g_mutex);
    now.swap(g_items);
  }
  for (auto& f : now) f();  // what these post waits for the next frame
}

void Clear() {
  std::lock_guard lock(g_mutex);
  g_items.clear();
}

size_t Pending() {
  std::lock_guard lock(g_mutex);
  return g_items.size();
}
}  // namespace MainQueue

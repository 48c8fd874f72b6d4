#pragma once
// A bounded map that drops the least recently used entry when full (rendered text, art).
#include <cstddef>
#include <functional>
#include <list>
#include <unordered_map>
#include <utility>

template <class Key, class Value, class Hash = std::hash<Key>>
class LruCache {
 public:
  /// `capacity` entries at most; `drop` runs on every value that leaves.
  explicit LruCache(size_t capacity, std::function<void(Value&)> drop = {})
      : capacity_(capacity ? capacity : 1), drop_(std::move(drop)) {}
  ~LruCache() { Clear(); }
  LruCache(const LruCache&) = delete;
  LruCache& operator=(const LruCache&) = delete;

  /// The value for `key`, now the most recent, or nullptr.
  Value* Find(const Key& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it->second);
    return &it->second->second;
  }
  /// Stores a value (replacing one under the same key), dropping the oldest when full.
  Value& Put(const Key& key, Value value) {
    if (auto it = index_.find(key); it != index_.end()) {
      if (drop_) drop_(it->second->second);
      order_.erase(it->second);
      index_.erase(it);
    }
    while (order_.size() >= capacity_) DropOldest();
    order_.emplace_front(key, std::move(value));
    index_[key] = order_.begin();
    return order_.front().second;
  }
  /// The least recently used value, or nullptr when empty.
  Value* Oldest() { return order_.empty() ? nullptr : &order_.back().second; }
  /// Drops the least recently used entry (nothing when empty).
  void DropOldest() {
    if (order_.empty()) return;
    auto& last = order_.back();
    if (drop_) drop_(last.second);
    index_.erase(last.first);
    order_.pop_back();
  }
  void Clear() {
    if (drop_)
      for (auto& e : order_) drop_(e.second);
    order_.clear();
    index_.clear();
  }
  size_t size() const { return order_.size(); }
  size_t capacity() const { return capacity_; }

 private:
  using Entry = std::pair<Key, Value>;
  size_t capacity_;
  std::function<void(Value&)> drop_;
  std::list<Entry> order_;
  std::unordered_map<Key, typename std::list<Entry>::iterator, Hash> index_;
};

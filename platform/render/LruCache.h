#pragma once
// A small least-recently-used map with a fixed capacity. Values are moved in
// and destroyed when evicted, so a value that owns a resource (a texture)
// frees it on eviction. Internal to the render module.

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>

namespace platform::render_detail {

template <class V>
class LruCache {
 public:
  explicit LruCache(size_t capacity) : capacity_(capacity < 1 ? 1 : capacity) {}
  LruCache(const LruCache&) = delete;
  LruCache& operator=(const LruCache&) = delete;

  // The value for key, marked as just used; null when absent. The pointer is
  // valid until the next put() or clear().
  V* find(const std::string& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    items_.splice(items_.begin(), items_, it->second);
    return &it->second->second;
  }

  // Stores value under key (replacing any old one), evicting the least
  // recently used entries beyond the capacity. Returns the stored value.
  V& put(const std::string& key, V value) {
    auto it = index_.find(key);
    if (it != index_.end()) {
      items_.erase(it->second);
      index_.erase(it);
    }
    items_.emplace_front(key, std::move(value));
    index_[key] = items_.begin();
    while (items_.size() > capacity_) {
      index_.erase(items_.back().first);
      items_.pop_back();
    }
    return items_.front().second;
  }

  void clear() {
    index_.clear();
    items_.clear();
  }
  size_t size() const { return items_.size(); }
  size_t capacity() const { return capacity_; }

 private:
  size_t capacity_;
  std::list<std::pair<std::string, V>> items_;
  std::unordered_map<std::string, typename std::list<std::pair<std::string, V>>::iterator> index_;
};

}  // namespace platform::render_detail

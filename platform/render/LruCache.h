#pragma once
// A small least-recently-used map with a fixed capacity in entries and,
// optionally, in weight (a texture's bytes, say). Values are moved in and
// destroyed when evicted, so a value that owns a resource (a texture) frees
// it on eviction. Internal to the render module.

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>

namespace platform::render_detail {

template <class V>
class LruCache {
 public:
  explicit LruCache(size_t capacity, size_t weightBudget = SIZE_MAX)
      : capacity_(capacity < 1 ? 1 : capacity), budget_(weightBudget) {}
  LruCache(const LruCache&) = delete;
  LruCache& operator=(const LruCache&) = delete;

  // The value for key, marked as just used; null when absent. The pointer is
  // valid until the next put() or clear().
  V* find(const std::string& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    items_.splice(items_.begin(), items_, it->second);
    return &it->second->value;
  }

  // Stores value under key (replacing any old one), evicting the least
  // recently used entries beyond the capacity or the weight budget; the
  // value just stored always stays. Returns the stored value.
  V& put(const std::string& key, V value, size_t weight = 0) {
    auto it = index_.find(key);
    if (it != index_.end()) {
      weight_ -= it->second->weight;
      items_.erase(it->second);
      index_.erase(it);
    }
    items_.push_front(Item{key, std::move(value), weight});
    index_[key] = items_.begin();
    weight_ += weight;
    while (items_.size() > 1 && (items_.size() > capacity_ || weight_ > budget_)) {
      weight_ -= items_.back().weight;
      index_.erase(items_.back().key);
      items_.pop_back();
    }
    return items_.front().value;
  }

  void clear() {
    index_.clear();
    items_.clear();
    weight_ = 0;
  }
  size_t size() const { return items_.size(); }
  size_t capacity() const { return capacity_; }
  size_t weight() const { return weight_; }
  // Takes effect at the next put().
  void setWeightBudget(size_t budget) { budget_ = budget; }

 private:
  struct Item {
    std::string key;
    V value;
    size_t weight;
  };
  size_t capacity_, budget_;
  size_t weight_ = 0;
  std::list<Item> items_;
  std::unordered_map<std::string, typename std::list<Item>::iterator> index_;
};

}  // namespace platform::render_detail

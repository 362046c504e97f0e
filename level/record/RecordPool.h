#pragma once
// Stable handles to the level's records (game objects, game zones). A pool
// owns its records for one visit of the level scene; a handle is an index and
// a generation, and reads as empty once the pool has been cleared. A removed
// record stays in its pool, marked `wasRemoved`, until the visit ends, so the
// lists and queues that still hold its handle find it and skip it.

#include <cstdint>
#include <memory>
#include <vector>

namespace glorp::level {

template <class Tag>
struct Handle {
  uint32_t index = 0;       // 1-based; 0 is the empty handle
  uint32_t generation = 0;  // the pool's generation when the record was made
  bool empty() const { return index == 0; }
  explicit operator bool() const { return index != 0; }
  friend bool operator==(const Handle&, const Handle&) = default;
};

template <class T>
class RecordPool {
 public:
  using Id = Handle<T>;

  RecordPool() = default;
  RecordPool(const RecordPool&) = delete;
  RecordPool& operator=(const RecordPool&) = delete;

  // Makes a new record with its defaults and answers its handle. The record
  // lives until clear(); its address stays the same.
  Id make() {
    records_.push_back(std::make_unique<T>());
    Id id{static_cast<uint32_t>(records_.size()), generation_};
    records_.back()->id = id;
    return id;
  }
  // The record, or null for an empty or stale handle. Removed records are
  // still answered: callers test `wasRemoved`.
  T* get(Id id) const {
    if (id.index == 0 || id.generation != generation_ || id.index > records_.size()) return nullptr;
    return records_[id.index - 1].get();
  }
  // The record when it exists and was not removed.
  T* live(Id id) const {
    T* r = get(id);
    return r && !r->wasRemoved ? r : nullptr;
  }
  size_t size() const { return records_.size(); }
  // Drops every record; every handle made so far reads as empty.
  void clear() {
    records_.clear();
    ++generation_;
  }

 private:
  std::vector<std::unique_ptr<T>> records_;
  uint32_t generation_ = 1;
};

}  // namespace glorp::level

#pragma once
// Groups: the display objects that hold others, and the walks over a subtree.

#include "platform/display/DisplayObject.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform {

// Children are kept in drawing order (first drawn first). Removing a child
// keeps the order of the others and costs O(1); the gaps it leaves are closed
// in one pass at the next look at the children, so removing k children of n
// costs O(n + k) in all.
class Group : public DisplayObject {
 public:
  static std::shared_ptr<Group> create();
  // Appends (index < 0) or inserts at index (clamped); takes the child from
  // its old parent. Returns the child.
  template <class T>
  std::shared_ptr<T> insert(std::shared_ptr<T> child, int index = -1) {
    insertObject(child, index);
    return child;
  }
  void insertObject(std::shared_ptr<DisplayObject> child, int index = -1);
  int numChildren() const {
    compact();
    return static_cast<int>(children_.size());
  }
  DisplayObject* child(int i) const;
  std::shared_ptr<DisplayObject> childShared(int i) const;
  int indexOf(const DisplayObject* c) const;
  void toFront(DisplayObject* c);
  void toBack(DisplayObject* c);
  // Removes every child, last first, in one pass.
  void clear();
  const std::vector<std::shared_ptr<DisplayObject>>& children() const {
    compact();
    return children_;
  }
  Bounds localBounds() const override;

 protected:
  Group() : DisplayObject(ObjectKind::Group) {}
  void markRemoved() override;

 private:
  friend class DisplayObject;
  friend void forEachObject(DisplayObject& root, const std::function<void(DisplayObject&)>& fn);
  // A walk over the children in progress: the index of the next child it
  // visits. Every change that moves entries keeps it pointing at the same
  // next child. Walks nest (a callback may walk the group again), innermost
  // first.
  class Walk {
   public:
    explicit Walk(const Group& g) : group_(g), outer_(g.walks_) { g.walks_ = this; }
    ~Walk() { group_.walks_ = outer_; }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;
    size_t next = 0;
    Walk* outer() const { return outer_; }

   private:
    const Group& group_;
    Walk* outer_;
  };
  void detach(DisplayObject* c);  // drop without marking removed
  // Closes the gaps that detach leaves, keeping the order.
  void compact() const;
  void renumber(size_t from) const;
  // Keep the walks in place when an entry is inserted at or erased from i.
  void walksInserted(size_t i) const;
  void walksErased(size_t i) const;
  // Between a detach and the next compact, a detached child's entry is null;
  // the last entry never is.
  mutable std::vector<std::shared_ptr<DisplayObject>> children_;
  mutable size_t gaps_ = 0;
  mutable Walk* walks_ = nullptr;
};

// Visits every object of a subtree, parents before children, in drawing
// order. fn may change the tree: each group's children are visited as they
// stand when the walk reaches them. A child taken out of its group before the
// walk reaches it is not visited; one put in ahead of the walk is; one moved
// within its group counts as taken out and put back; the others are visited
// once each. The objects being walked stay alive until the walk leaves them,
// even if fn removes them.
void forEachObject(DisplayObject& root, const std::function<void(DisplayObject&)>& fn);
// Counts live objects (for leak tests).
int countObjects(DisplayObject& root);

}  // namespace platform

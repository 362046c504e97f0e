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
  void detach(DisplayObject* c);  // drop without marking removed
  // Closes the gaps that detach leaves, keeping the order.
  void compact() const;
  void renumber(size_t from) const;
  // Between a detach and the next compact, a detached child's entry is null;
  // the last entry never is.
  mutable std::vector<std::shared_ptr<DisplayObject>> children_;
  mutable size_t gaps_ = 0;
};

// Visits every object of a subtree, parents before children.
void forEachObject(DisplayObject& root, const std::function<void(DisplayObject&)>& fn);
// Counts live objects (for leak tests).
int countObjects(DisplayObject& root);

}  // namespace platform

#pragma once
// The display list: a tree of plain-data display objects in content
// coordinates (960 x 640). Groups own their children; everything else refers
// to an object through a Ref, which reads as empty once the object has been
// removed. No SDL type appears here: the renderer reads this tree.

#include "platform/display/Geometry.h"
#include "platform/display/Touch.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace platform {

enum class ObjectKind { Group, Image, Rect, Circle, Line, Text, Sprite };

// Where an object's (x, y) sits within its own box.
enum class RefPoint { Center, TopLeft, TopCenter, TopRight, CenterLeft, CenterRight, BottomLeft, BottomCenter, BottomRight };

class Group;

// Something attached to a display object that must hear about it (a physics
// body). Called on the main thread outside the physics step.
class Attachment {
 public:
  virtual ~Attachment() = default;
  // The game set x, y or rotation: move whatever follows the object.
  virtual void objectMoved(DisplayObject&) {}
  // The object was removed from the tree (or destroyed): release resources.
  virtual void objectRemoved(DisplayObject&) {}
};

// A weak handle to a display object. Empty after the object is removed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(const std::shared_ptr<T>& p) : p_(p) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const std::shared_ptr<U>& p) : p_(std::static_pointer_cast<T>(p)) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : p_(o.weak()) {}
  // The object, or null once it was removed. The pointer is valid until the
  // caller returns to the frame loop.
  T* get() const {
    auto s = p_.lock();
    if (!s || s->isRemoved()) return nullptr;
    return s.get();
  }
  std::shared_ptr<T> lock() const {
    auto s = p_.lock();
    if (!s || s->isRemoved()) return nullptr;
    return s;
  }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return !p_.owner_before(o.p_) && !o.p_.owner_before(p_); }
  const std::weak_ptr<T>& weak() const { return p_; }
  void reset() { p_.reset(); }

 private:
  std::weak_ptr<T> p_;
};

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
 public:
  virtual ~DisplayObject();
  DisplayObject(const DisplayObject&) = delete;
  DisplayObject& operator=(const DisplayObject&) = delete;

  ObjectKind kind() const { return kind_; }

  // Position of the reference point in the parent's coordinates.
  double x() const { return x_; }
  double y() const { return y_; }
  void setX(double v);
  void setY(double v);
  void setPosition(double x, double y);
  // Degrees, clockwise (y grows downward).
  double rotation() const { return rotation_; }
  void setRotation(double degrees);
  double xScale() const { return xScale_; }
  double yScale() const { return yScale_; }
  void setScale(double xs, double ys);  // negative mirrors
  void setXScale(double v) { setScale(v, yScale_); }
  void setYScale(double v) { setScale(xScale_, v); }
  double alpha() const { return alpha_; }
  void setAlpha(double a) { alpha_ = a; }
  bool isVisible() const { return visible_; }
  void setVisible(bool v) { visible_ = v; }

  // The reference point: which point of the object's own box sits at (x, y).
  // Changing it keeps the object where it is on screen (x and y change).
  void setReferencePoint(RefPoint rp);
  // A reference point given as a point in the object's own coordinates.
  void setReferencePointLocal(Point local);
  Point anchor() const { return anchor_; }

  // Moves and rotates without telling attachments (the physics layer uses it
  // to copy a body's pose).
  void setPoseFromBody(double x, double y, double rotation);

  // Own geometry, in local coordinates, before the transform. Empty groups
  // answer a zero box at the origin.
  virtual Bounds localBounds() const = 0;
  // Local -> parent.
  Transform localTransform() const;
  // Local -> content (the stage root's coordinates).
  Transform contentTransform() const;
  // The object's box in content coordinates (axis-aligned, after rotation).
  Bounds contentBounds() const;
  Point localToContent(Point p) const { return contentTransform().apply(p); }
  std::optional<Point> contentToLocal(Point p) const;

  Group* parent() const { return parent_; }
  // Removes the object (and its subtree) from the tree. Every Ref to it then
  // reads as empty, and its attachments are told. Safe to call twice.
  void removeSelf();
  bool isRemoved() const { return removed_; }
  // Visible, with alpha above 0, and so are all its parents.
  bool isEffectivelyVisible() const;
  double effectiveAlpha() const;

  // Touch listeners: called front to back by the input module.
  void addTouchListener(TouchListener l) { touchListeners_.push_back(std::move(l)); }
  void clearTouchListeners() { touchListeners_.clear(); }
  bool hasTouchListeners() const { return !touchListeners_.empty(); }
  bool dispatchTouch(const TouchEvent& e);

  void setAttachment(std::unique_ptr<Attachment> a);
  Attachment* attachment() const { return attachment_.get(); }

  // A name for logs and tests.
  std::string name;
  // Free tag for the game (the kind of thing this object stands for).
  std::string tag;

  template <class T>
  Ref<T> ref() {
    return Ref<T>(std::static_pointer_cast<T>(shared_from_this()));
  }

 protected:
  explicit DisplayObject(ObjectKind k) : kind_(k) {}
  virtual void markRemoved();

 private:
  friend class Group;
  ObjectKind kind_;
  double x_ = 0, y_ = 0, rotation_ = 0, xScale_ = 1, yScale_ = 1, alpha_ = 1;
  bool visible_ = true;
  bool removed_ = false;
  Point anchor_{0, 0};
  Group* parent_ = nullptr;
  size_t slot_ = 0;  // where the parent keeps this object (valid while parent_ is set)
  std::vector<TouchListener> touchListeners_;
  std::unique_ptr<Attachment> attachment_;
  void notifyMoved();
};

}  // namespace platform

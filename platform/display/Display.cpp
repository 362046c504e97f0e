// The display tree: transforms, display objects, groups and the walks over them.
#include "platform/display/DisplayObject.h"
#include "platform/display/Group.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;

// Rotation can make any corner the extreme one, so all four are mapped. A 10 x 20 box at the
// origin turned by 90 degrees spans x -20 to 0 and y 0 to 10.
Bounds transformedBounds(const Transform& t, const Bounds& b) {
  Point corners[4] = {{b.xMin, b.yMin}, {b.xMax, b.yMin}, {b.xMin, b.yMax}, {b.xMax, b.yMax}};
  Bounds out{INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (auto& c : corners) {
    Point p = t.apply(c);
    out.xMin = std::min(out.xMin, p.x);
    out.yMin = std::min(out.yMin, p.y);
    out.xMax = std::max(out.xMax, p.x);
    out.yMax = std::max(out.yMax, p.y);
  }
  return out;
}

Point refPointOf(const Bounds& b, RefPoint rp) {
  double cx = (b.xMin + b.xMax) / 2, cy = (b.yMin + b.yMax) / 2;
  switch (rp) {
    case RefPoint::Center: return {cx, cy};
    case RefPoint::TopLeft: return {b.xMin, b.yMin};
    case RefPoint::TopCenter: return {cx, b.yMin};
    case RefPoint::TopRight: return {b.xMax, b.yMin};
    case RefPoint::CenterLeft: return {b.xMin, cy};
    case RefPoint::CenterRight: return {b.xMax, cy};
    case RefPoint::BottomLeft: return {b.xMin, b.yMax};
    case RefPoint::BottomCenter: return {cx, b.yMax};
    case RefPoint::BottomRight: return {b.xMax, b.yMax};
  }
  return {cx, cy};
}

}  // namespace

// ---- Transform

Transform Transform::then(const Transform& o) const {
  // o * this: apply this first, then o.
  Transform r;
  // Order matters: doubling and then moving by (10, 0) takes (1, 0) to (12, 0), while the reverse
  // gives (22, 0).
  r.a = o.a * a + o.c * b;
  r.b = o.b * a + o.d * b;
  r.c = o.a * c + o.c * d;
  r.d = o.b * c + o.d * d;
  r.tx = o.a * tx + o.c * ty + o.tx;
  r.ty = o.b * tx + o.d * ty + o.ty;
  return r;
}

std::optional<Transform> Transform::inverse() const {
  double det = a * d - b * c;
  // A zero scale on either axis flattens the plane and leaves nothing to invert. A NaN compares
  // false against the limit, so isfinite has to catch it.
  if (std::abs(det) < 1e-12 || !std::isfinite(det)) return std::nullopt;
  Transform r;
  r.a = d / det;
  r.b = -b / det;
  r.c = -c / det;
  r.d = a / det;
  r.tx = -(r.a * tx + r.c * ty);
  r.ty = -(r.b * tx + r.d * ty);
  return r;
}

// ---- DisplayObject

DisplayObject::~DisplayObject() {
  // The derived part is already gone here, so an objectRemoved handler must not call localBounds
  // or shared_from_this on the object. The removed_ test stops a second call after markRemoved.
  if (attachment_ && !removed_) attachment_->objectRemoved(*this);
}

void DisplayObject::notifyMoved() {
  if (attachment_ && !removed_) attachment_->objectMoved(*this);
}

void DisplayObject::setX(double v) {
  x_ = v;
  notifyMoved();
}
void DisplayObject::setY(double v) {
  y_ = v;
  notifyMoved();
}
void DisplayObject::setPosition(double x, double y) {
  x_ = x;
  y_ = y;
  notifyMoved();
}
void DisplayObject::setRotation(double degrees) {
  rotation_ = degrees;
  notifyMoved();
}
void DisplayObject::setScale(double xs, double ys) {
  xScale_ = xs;
  yScale_ = ys;
}

void DisplayObject::setPoseFromBody(double x, double y, double rotation) {
  x_ = x;
  y_ = y;
  rotation_ = rotation;
}

void DisplayObject::setReferencePoint(RefPoint rp) { setReferencePointLocal(refPointOf(localBounds(), rp)); }

void DisplayObject::setReferencePointLocal(Point local) {
  // Keep the object where it is: the new anchor's parent position becomes (x, y).
  Point p = localTransform().apply(local);
  // p was worked out with the old anchor, so this must come after it. At (100, 100) with scale 2
  // and no rotation, moving the anchor from (0, 0) to (10, 5) sets x and y to (120, 110), and tx
  // stays 120 - 2 * 10 = 100.
  anchor_ = local;
  x_ = p.x;
  y_ = p.y;
  notifyMoved();
}

Transform DisplayObject::localTransform() const {
  double r = rotation_ * kDegToRad;
  double cs = std::cos(r), sn = std::sin(r);
  Transform t;
  t.a = cs * xScale_;
  t.b = sn * xScale_;
  t.c = -sn * yScale_;
  t.d = cs * yScale_;
  // Picks the shift that lands the anchor exactly on (x_, y_) after scaling and rotating.
  t.tx = x_ - (t.a * anchor_.x + t.c * anchor_.y);
  t.ty = y_ - (t.b * anchor_.x + t.d * anchor_.y);
  return t;
}

Transform DisplayObject::contentTransform() const {
  Transform t = localTransform();
  for (const Group* p = parent_; p; p = p->parent()) t = t.then(p->localTransform());
  return t;
}

Bounds DisplayObject::contentBounds() const { return transformedBounds(contentTransform(), localBounds()); }

std::optional<Point> DisplayObject::contentToLocal(Point p) const {
  auto inv = contentTransform().inverse();
  if (!inv) return std::nullopt;
  return inv->apply(p);
}

bool DisplayObject::isEffectivelyVisible() const {
  for (const DisplayObject* o = this; o; o = o->parent_) {
    if (!o->visible_ || o->alpha_ <= 0 || o->removed_) return false;
  }
  return true;
}

double DisplayObject::effectiveAlpha() const {
  double a = 1;
  for (const DisplayObject* o = this; o; o = o->parent_) a *= o->alpha_;
  return a;
}

bool DisplayObject::dispatchTouch(const TouchEvent& e) {
  // Copy: a listener may clear the listeners or remove the object.
  auto self = shared_from_this();
  auto listeners = touchListeners_;
  for (auto& l : listeners) {
    // A listener that removes the object ends the dispatch and counts as having handled the touch,
    // even if it returned false.
    if (removed_) return true;
    if (l && l(e)) return true;
  }
  return false;
}

void DisplayObject::setAttachment(std::unique_ptr<Attachment> a) {
  if (attachment_ && !removed_) attachment_->objectRemoved(*this);
  attachment_ = std::move(a);
}

void DisplayObject::markRemoved() {
  if (removed_) return;
  if (attachment_) attachment_->objectRemoved(*this);
  removed_ = true;
  touchListeners_.clear();
}

void DisplayObject::removeSelf() {
  if (removed_) return;
  auto keep = shared_from_this();  // lives until this call returns
  markRemoved();
  if (parent_) parent_->detach(this);
}

// ---- Group

std::shared_ptr<Group> Group::create() { return std::shared_ptr<Group>(new Group()); }

void Group::insertObject(std::shared_ptr<DisplayObject> child, int index) {
  if (!child || child.get() == this || isRemoved() || child->isRemoved()) return;
  // Refuse to make a cycle.
  for (const Group* p = this; p; p = p->parent()) {
    if (p == child.get()) return;
  }
  // Done before the index is used, since the child may already be in this group: inserting A at 2
  // into [A, B, C] leaves [B, C], then gives [B, C, A].
  if (child->parent_) child->parent_->detach(child.get());
  compact();
  int n = numChildren();
  if (index < 0 || index > n) index = n;
  children_.insert(children_.begin() + index, child);
  walksInserted(static_cast<size_t>(index));
  child->parent_ = this;
  renumber(static_cast<size_t>(index));
}

DisplayObject* Group::child(int i) const {
  if (i < 0 || i >= numChildren()) return nullptr;
  return children_[static_cast<size_t>(i)].get();
}

std::shared_ptr<DisplayObject> Group::childShared(int i) const {
  if (i < 0 || i >= numChildren()) return nullptr;
  return children_[static_cast<size_t>(i)];
}

int Group::indexOf(const DisplayObject* c) const {
  if (!c || c->parent_ != this) return -1;
  compact();
  return c->slot_ < children_.size() && children_[c->slot_].get() == c ? static_cast<int>(c->slot_) : -1;
}

// Walks treat the move as an erase and an insert: in [A, B, C] with A just visited, next drops
// from 1 to 0, so B, C and then A again are visited.
void Group::toFront(DisplayObject* c) {
  int i = indexOf(c);
  if (i < 0) return;
  auto keep = children_[static_cast<size_t>(i)];
  children_.erase(children_.begin() + i);
  walksErased(static_cast<size_t>(i));
  children_.push_back(keep);
  walksInserted(children_.size() - 1);
  renumber(static_cast<size_t>(i));
}

void Group::toBack(DisplayObject* c) {
  int i = indexOf(c);
  if (i < 0) return;
  auto keep = children_[static_cast<size_t>(i)];
  children_.erase(children_.begin() + i);
  walksErased(static_cast<size_t>(i));
  children_.insert(children_.begin(), keep);
  walksInserted(0);
  renumber(0);
}

// Leaves a null in place of a middle child so that no other slot or walk has to change. It does
// not set removed_, so the child can be inserted elsewhere.
void Group::detach(DisplayObject* c) {
  if (!c || c->parent_ != this) return;
  const size_t i = c->slot_;
  if (i >= children_.size() || children_[i].get() != c) return;
  // Lives until this call returns, whoever else lets go of it.
  auto keep = std::move(children_[i]);
  keep->parent_ = nullptr;
  if (i + 1 == children_.size()) {
    children_.pop_back();
    walksErased(children_.size());
    // Dropping trailing gaps keeps the last entry non-null, which clear relies on: detaching C
    // from [A, null, C] leaves [A] and gaps_ 0.
    while (!children_.empty() && !children_.back()) {
      children_.pop_back();
      walksErased(children_.size());
      --gaps_;
    }
  } else {
    ++gaps_;
  }
}

void Group::compact() const {
  if (gaps_ == 0) return;
  // A walk's next child moves down by the gaps before it.
  for (Walk* w = walks_; w; w = w->outer()) {
    auto before = children_.begin() + static_cast<std::ptrdiff_t>(w->next);
    // Counted before the erase, while the nulls are still there. In [null, B, null, D] with next
    // 3, two gaps lie before it, so next becomes 1, where D ends up.
    w->next -= static_cast<size_t>(std::count(children_.begin(), before, nullptr));
  }
  std::erase(children_, nullptr);
  gaps_ = 0;
  renumber(0);
}

// Needs a list without gaps from that index on, since each entry is dereferenced.
void Group::renumber(size_t from) const {
  for (size_t i = from; i < children_.size(); ++i) children_[i]->slot_ = i;
}

// An entry put exactly at next is not counted as passed, so the walk visits it: with next 2, an
// insert at 1 gives 3, an insert at 2 leaves 2.
void Group::walksInserted(size_t i) const {
  for (Walk* w = walks_; w; w = w->outer())
    if (i < w->next) ++w->next;
}

void Group::walksErased(size_t i) const {
  for (Walk* w = walks_; w; w = w->outer())
    if (i < w->next) --w->next;
}

void Group::clear() {
  compact();
  // Each removal takes the last entry, so none moves the others.
  while (!children_.empty()) {
    DisplayObject* last = children_.back().get();
    // removeSelf returns at once for a marked child and would leave the list as it is, so the loop
    // would never end.
    if (last->isRemoved()) detach(last);  // marked with a removed parent
    else last->removeSelf();
  }
}

void Group::markRemoved() {
  compact();
  // A copy, because an attachment's handler may change children_ during the loop. Marked children
  // stay in the list with parent_ set.
  auto kids = children_;
  for (auto& k : kids) k->markRemoved();
  DisplayObject::markRemoved();
}

Bounds Group::localBounds() const {
  bool any = false;
  Bounds out{0, 0, 0, 0};
  for (auto& c : children()) {
    Bounds b = transformedBounds(c->localTransform(), c->localBounds());
    // The first box replaces the zeros; otherwise a lone child spanning x 50 to 60 would give 0 to
    // 60.
    if (!any) {
      out = b;
      any = true;
    } else {
      out.xMin = std::min(out.xMin, b.xMin);
      out.yMin = std::min(out.yMin, b.yMin);
      out.xMax = std::max(out.xMax, b.xMax);
      out.yMax = std::max(out.yMax, b.yMax);
    }
  }
  return out;
}

// ---- Walks

void forEachObject(DisplayObject& root, const std::function<void(DisplayObject&)>& fn) {
  auto keep = root.weak_from_this().lock();  // fn may remove the root
  fn(root);
  if (root.kind() != ObjectKind::Group) return;
  // No copy of the child list: the group keeps the walk's place as fn
  // changes it (see Group::Walk).
  const Group& g = static_cast<const Group&>(root);
  // keep is declared earlier and so outlives walk, whose destructor writes to the group.
  Group::Walk walk(g);
  while (walk.next < g.children_.size()) {
    // next moves on before the visit, so changes made by fn see this child as already passed. The
    // copied pointer keeps it alive if fn removes it.
    std::shared_ptr<DisplayObject> child = g.children_[walk.next++];
    if (child) forEachObject(*child, fn);  // null: a gap left by a removal
  }
}

// Counts the root too, so an empty group gives 1.
int countObjects(DisplayObject& root) {
  int n = 0;
  forEachObject(root, [&](DisplayObject&) { ++n; });
  return n;
}

}  // namespace platform

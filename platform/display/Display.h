#pragma once
// The display list: a tree of plain-data display objects in content
// coordinates (960 x 640). Groups own their children; everything else refers
// to an object through a Ref, which reads as empty once the object has been
// removed. No SDL type appears here: the renderer reads this tree.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace platform {

struct Point {
  double x = 0;
  double y = 0;
};

// An axis-aligned box in some coordinate space.
struct Bounds {
  double xMin = 0;
  double yMin = 0;
  double xMax = 0;
  double yMax = 0;
  double width() const { return xMax - xMin; }
  double height() const { return yMax - yMin; }
  bool contains(Point p) const { return p.x >= xMin && p.x <= xMax && p.y >= yMin && p.y <= yMax; }
};

// Channels from 0 to 1.
struct Color {
  double r = 1;
  double g = 1;
  double b = 1;
  double a = 1;
  static Color rgb255(int r, int g, int b, int a = 255) { return {r / 255.0, g / 255.0, b / 255.0, a / 255.0}; }
  bool operator==(const Color&) const = default;
};

// A 2D affine transform: (x, y) -> (a*x + c*y + tx, b*x + d*y + ty).
struct Transform {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Transform then(const Transform& outer) const;  // outer * this
  std::optional<Transform> inverse() const;
};

enum class ObjectKind { Group, Image, Rect, Circle, Line, Text, Sprite };

// Where an object's (x, y) sits within its own box.
enum class RefPoint { Center, TopLeft, TopCenter, TopRight, CenterLeft, CenterRight, BottomLeft, BottomCenter, BottomRight };

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class DisplayObject;
class Group;

// A touch as delivered to a listener. Transient: a listener may copy it but
// must not keep a pointer to it after it returns.
struct TouchEvent {
  TouchPhase phase = TouchPhase::Began;
  int id = 0;             // finger id, stable from began to ended/cancelled
  double x = 0, y = 0;    // content coordinates
  double xStart = 0, yStart = 0;
  int64_t time = 0;       // clock ms
  DisplayObject* target = nullptr;  // the object whose listener is called (null for runtime listeners)
};

// Returns true when the touch was handled, which stops it travelling further.
using TouchListener = std::function<bool(const TouchEvent&)>;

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

// A filled and/or stroked shape: rectangles and circles.
struct FillStyle {
  Color fill{1, 1, 1, 1};
  bool hasFill = true;
  // Two-colour linear gradient instead of the fill, from gradientFrom at the
  // top to gradientTo at the bottom (or left to right when horizontal).
  bool hasGradient = false;
  Color gradientFrom{1, 1, 1, 1};
  Color gradientTo{0, 0, 0, 1};
  bool gradientHorizontal = false;
  Color stroke{0, 0, 0, 1};
  double strokeWidth = 0;
};

class RectShape : public DisplayObject {
 public:
  // A width x height rectangle centred on its local origin.
  static std::shared_ptr<RectShape> create(double width, double height);
  double width = 0, height = 0;
  double cornerRadius = 0;
  FillStyle style;
  Bounds localBounds() const override;

 protected:
  RectShape() : DisplayObject(ObjectKind::Rect) {}
};

class CircleShape : public DisplayObject {
 public:
  static std::shared_ptr<CircleShape> create(double radius);
  double radius = 0;
  FillStyle style;
  Bounds localBounds() const override;

 protected:
  CircleShape() : DisplayObject(ObjectKind::Circle) {}
};

// A polyline through points given in local coordinates.
class LineShape : public DisplayObject {
 public:
  static std::shared_ptr<LineShape> create(std::vector<Point> points);
  std::vector<Point> points;
  Color color{1, 1, 1, 1};
  double width = 1;
  Bounds localBounds() const override;

 protected:
  LineShape() : DisplayObject(ObjectKind::Line) {}
};

// A picture from the resource root (or an absolute path that the game has
// already resolved), drawn at a given size centred on its local origin.
class ImageObject : public DisplayObject {
 public:
  static std::shared_ptr<ImageObject> create(std::string path, double width, double height);
  std::string path;
  double width = 0, height = 0;
  Color tint{1, 1, 1, 1};
  // Source rectangle in the picture's pixels; empty means the whole picture.
  std::optional<Bounds> source;
  Bounds localBounds() const override;

 protected:
  ImageObject() : DisplayObject(ObjectKind::Image) {}
};

enum class TextAlign { Left, Center, Right };

class TextObject : public DisplayObject {
 public:
  // The longest text an object holds, in bytes: a longer one is cut at the
  // last whole UTF-8 character within it, whatever its source, so laying it
  // out stays bounded.
  static constexpr size_t kMaxTextBytes = 4096;
  // wrapWidth 0: one line. Measured with the installed text measurer.
  static std::shared_ptr<TextObject> create(std::string text, std::string font, double size, double wrapWidth = 0);
  void setText(std::string t);
  const std::string& text() const { return text_; }
  std::string font;
  double size = 16;
  double wrapWidth = 0;
  TextAlign align = TextAlign::Left;
  Color color{1, 1, 1, 1};
  Bounds localBounds() const override;

 protected:
  TextObject() : DisplayObject(ObjectKind::Text) {}

 private:
  std::string text_;
};

// Measures text for layout. The renderer installs a real one (SDL_ttf); the
// default estimates from the size so pure tests need no fonts.
struct TextMetrics {
  double width = 0, height = 0;
};
using TextMeasurer = std::function<TextMetrics(const TextObject&)>;
void setTextMeasurer(TextMeasurer m);
TextMetrics measureText(const TextObject& t);

// A picture cut into frames: either equal frames numbered row by row, or an
// explicit list of rectangles (from a frame file).
struct SheetFrame {
  Bounds source;         // in the picture's pixels
  double width = 0;      // drawn size (defaults to the source size)
  double height = 0;
  Point offset{0, 0};    // where the trimmed frame sits within the full frame
};

class ImageSheet {
 public:
  static std::shared_ptr<ImageSheet> grid(std::string path, int frameWidth, int frameHeight, int sheetWidth,
                                          int sheetHeight, int numFrames = 0);
  static std::shared_ptr<ImageSheet> fromFrames(std::string path, std::vector<SheetFrame> frames);
  const std::string& path() const { return path_; }
  int frameCount() const { return static_cast<int>(frames_.size()); }
  // Frames are numbered from 1. Out of range answers null.
  const SheetFrame* frame(int n) const;
  // Frees the picture in the renderer's cache (the renderer checks this flag).
  void dispose() { disposed_ = true; }
  bool disposed() const { return disposed_; }

 private:
  std::string path_;
  std::vector<SheetFrame> frames_;
  bool disposed_ = false;
};

struct SpriteSequence {
  std::string name;
  std::vector<int> frames;  // frame numbers of the sheet, in play order
  int timeMs = 1000;        // one cycle
  int loopCount = 0;        // 0: forever
  bool bounce = false;      // forward then backward
};

class SpriteObject : public DisplayObject {
 public:
  static std::shared_ptr<SpriteObject> create(std::shared_ptr<ImageSheet> sheet, std::vector<SpriteSequence> seqs);
  void setSequence(const std::string& name);  // keeps playing state, restarts at its first frame
  void play(int64_t nowMs);
  void pause();
  bool isPlaying() const { return playing_; }
  void setFrame(int indexInSequence);  // 1-based within the current sequence
  // Advances the animation to the clock time. Called once a frame.
  void update(int64_t nowMs);
  int frameIndex() const { return frameIndex_; }  // 1-based within the sequence
  int sheetFrame() const;                          // frame number of the sheet
  const std::string& sequence() const { return current_; }
  const std::shared_ptr<ImageSheet>& sheet() const { return sheet_; }
  Color tint{1, 1, 1, 1};
  // Drawn size; defaults to the first frame's size.
  double width = 0, height = 0;
  Bounds localBounds() const override;
  // Called when a sequence with a loop count finishes.
  std::function<void()> onEnded;

 protected:
  SpriteObject() : DisplayObject(ObjectKind::Sprite) {}

 private:
  std::shared_ptr<ImageSheet> sheet_;
  std::vector<SpriteSequence> seqs_;
  std::string current_;
  bool playing_ = false;
  int64_t startMs_ = 0;
  int frameIndex_ = 1;
  bool ended_ = false;
  const SpriteSequence* currentSeq() const;
};

// The content area and the window it is letterboxed into.
class Stage {
 public:
  static constexpr double kContentWidth = 960;
  static constexpr double kContentHeight = 640;
  Stage();
  Group& root() { return *root_; }
  std::shared_ptr<Group> rootShared() { return root_; }
  void setWindowSize(int w, int h);
  int windowWidth() const { return windowW_; }
  int windowHeight() const { return windowH_; }
  // Content units per window pixel and back: one scale, the content fitted
  // whole inside the window and centred.
  double contentScale() const { return scale_; }
  // The content coordinates of the window's top-left corner: 0, or negative
  // by the width of the letterbox bar. The visible area spans
  // [screenOriginX, 960 - screenOriginX] horizontally.
  double screenOriginX() const { return -originX_; }
  double screenOriginY() const { return -originY_; }
  // The visible area in content coordinates.
  Bounds visibleBounds() const { return {-originX_, -originY_, kContentWidth + originX_, kContentHeight + originY_}; }
  Point windowToContent(double wx, double wy) const;
  Point contentToWindow(Point c) const;
  // Advances every sprite in the tree to the clock time.
  void updateSprites(int64_t nowMs);

 private:
  std::shared_ptr<Group> root_;
  int windowW_ = 960, windowH_ = 640;
  double scale_ = 1, originX_ = 0, originY_ = 0;
};

// Visits every object of a subtree, parents before children.
void forEachObject(DisplayObject& root, const std::function<void(DisplayObject&)>& fn);
// Counts live objects (for leak tests).
int countObjects(DisplayObject& root);

}  // namespace platform

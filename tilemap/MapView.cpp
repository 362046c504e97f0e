/*
 * Acts as the camera by moving the map's world group: showing a map point means placing the group
 * at the view centre minus that point, so its x falls as the view goes right. Direct position and
 * scale changes pass through clamp, which reads the bounds that makeBounds measured; with parallax
 * on, placeLayers hands the position on to the layers. Slides, fades and the pause between fades
 * run in the Runtime under one owner id, so cancelTransitions can stop them together. Without a
 * world group, moving, scaling, rotating and fading do nothing.
 */
#include "tilemap/MapView.h"

#include "tilemap/DisplayRules.h"
#include "tilemap/Map.h"

#include <cmath>

namespace tilemap {

namespace {

constexpr double kViewWidth = platform::Stage::kContentWidth;
constexpr double kViewHeight = platform::Stage::kContentHeight;

}  // namespace

// Follows the stand-in object a slide's transition moves, frame by frame.
class MapView::SlideFollower : public platform::Attachment {
 public:
  explicit SlideFollower(MapView& view) : view_(view) {}
  void objectMoved(platform::DisplayObject& o) override { view_.slideStep({o.x(), o.y()}); }

 private:
  MapView& view_;
};

MapView::MapView(Map& map) : map_(map) {}

// Pending callbacks capture this, so they have to be cancelled here. Map declares view_ last, so
// its context and world still exist at this point.
MapView::~MapView() { cancelTransitions(); }

platform::Group* MapView::world() const { return map_.world.get(); }

platform::Point MapView::origin() const {
  const platform::Stage* stage = map_.context().stage;
  return stage ? platform::Point{stage->screenOriginX(), stage->screenOriginY()} : platform::Point{};
}

platform::OwnerId MapView::owner() {
  platform::Runtime* rt = map_.context().runtime;
  if (rt && owner_ == 0) owner_ = rt->newOwner();
  return owner_;
}

bool MapView::parallaxEnabled() const {
  return map_.isOrthogonal() && platform::truthy(map_.field("ParallaxEnabled"));
}

TileLayer* MapView::parallaxBaseLayer() const {
  // Having the property is enough, whatever its value. Without one, the last tile layer in the
  // file serves.
  for (const auto& l : map_.tileLayers)
    if (l->hasProperty("parallaxBase")) return l.get();
  return map_.tileLayers.empty() ? nullptr : map_.tileLayers.back().get();
}

// ---- Bounds and clamping.

void MapView::makeBounds() {
  platform::Point o = origin();
  // Starts without bounds, so an isometric map that can't be measured stays unclamped until
  // setClampingBounds is called.
  map_.bounds.reset();
  if (map_.isOrthogonal()) {
    if (parallaxEnabled()) {
      TileLayer* base = parallaxBaseLayer();
      double w = base ? base->pixelwidth : map_.pixelwidth, h = base ? base->pixelheight : map_.pixelheight;
      map_.bounds = ClampBounds{o.x, o.y, w, h, {kViewWidth / 2, 0}};
    } else {
      // With a 1280 pixel map, a 320 wide view and origin 0, clamped lets x run from -960, where
      // the far edges meet, to 0.
      map_.bounds = ClampBounds{o.x, o.y, map_.pixelwidth + o.x, map_.pixelheight + o.y, o};
    }
  } else if (!map_.tileLayers.empty()) {
    // From the corner tiles of the first tile layer: first, row end, last-row start.
    TileLayer& first = *map_.tileLayers.front();
    double w = first.numberField("width").value_or(0);
    // A declared width beyond the cells read has no row end to measure.
    size_t width = w >= 1 && w <= static_cast<double>(first.tiles.size()) ? static_cast<size_t>(w) : 0;
    auto spriteOf = [&](size_t entry) -> platform::DisplayObject* {
      Tile* t = first.tileAtEntry(static_cast<int>(entry));
      return t ? t->sprite().get() : nullptr;
    };
    // Entries count from 1: for 80 tiles in rows of 10 the three corners are entries 1, 10 and 71.
    // A corner without a sprite leaves the bounds unset.
    auto* firstTile = spriteOf(1);
    auto* rowEnd = width ? spriteOf(width) : nullptr;
    auto* lastRowStart = width && first.tiles.size() >= width ? spriteOf(first.tiles.size() - width + 1) : nullptr;
    if (firstTile && rowEnd && lastRowStart) {
      double rw = displayWidth(*rowEnd), rh = displayHeight(*rowEnd), lw = displayWidth(*lastRowStart);
      map_.bounds = ClampBounds{rowEnd->x() + rw / 2, firstTile->y() - rh / 2,
                                (rowEnd->x() - lastRowStart->x()) / 2 + lw / 2, map_.pixelheight + rh / 2, o};
    }
  }
  map_.unscaledBounds = map_.bounds;
}

void MapView::rescaleBounds() {
  auto* w = world();
  if (!w || !map_.bounds || !map_.unscaledBounds) return;
  // Scales from the untouched copy, not from the current bounds, so rounding down doesn't build up
  // over repeated calls: 1280 at 0.5 gives 640, and back at 1 gives 1280 again. x and y stay as
  // they are.
  const ClampBounds& u = *map_.unscaledBounds;
  ClampBounds& b = *map_.bounds;
  b.width = std::floor(u.width * w->xScale());
  b.height = std::floor(u.height * w->yScale());
  b.offset = {std::floor(u.offset.x * w->xScale()), std::floor(u.offset.y * w->yScale())};
}

namespace {

// One axis of the clamp rule. The lowest position keeps the map's far edge on
// the screen's far edge; then the near edge may not come past the bounds.
double clampAxis(double v, double low, double high) {
  // The order settles the case of a map smaller than the view, where low exceeds high: 200 pixels
  // in a 320 view give low 120 and high 0, so 50 becomes 120 and then 0, and the map stays at its
  // near edge.
  if (v < low) v = low;
  if (v > high) v = high;
  return v;
}

}  // namespace

platform::Point MapView::clamped(platform::Point p) const {
  if (!map_.screenClampingEnabled || !map_.bounds) return p;
  const ClampBounds& b = *map_.bounds;
  if (map_.isOrthogonal()) {
    platform::Point o = origin();
    return {clampAxis(p.x, -(b.width - b.offset.x - (kViewWidth - o.x)), b.x),
            clampAxis(p.y, -(b.height - b.offset.y - (kViewHeight - o.y)), b.y)};
  }
  double lowX = -(b.width - b.offset.x - kViewWidth), lowY = -(b.height - b.offset.y - kViewHeight);
  if (p.x < lowX) p.x = lowX;
  else if (p.x > b.x) p.x = b.x;
  if (p.y < lowY) p.y = lowY;
  else if (p.y > b.y) p.y = b.y;
  return p;
}

void MapView::clamp() {
  auto* w = world();
  if (!w) return;
  platform::Point p = clamped({w->x(), w->y()});
  if (p.x != w->x() || p.y != w->y()) w->setPosition(p.x, p.y);
}

void MapView::placeLayers() {
  auto* w = world();
  if (!w || !parallaxEnabled()) return;
  for (const auto& l : map_.tileLayers) l->setPosition(w->x(), w->y());
  for (const auto& l : map_.objectLayers) l->setPosition(w->x(), w->y());
}

// ---- Position.

void MapView::setPosition(std::optional<double> x, std::optional<double> y) {
  auto* w = world();
  if (!w) return;
  // For x 500 in a 320 wide view this gives 160 - 500 = -340. A missing coordinate keeps its
  // place, rounded down.
  w->setPosition(x ? std::floor(kViewWidth / 2 - *x) : std::floor(w->x()),
                 y ? std::floor(kViewHeight / 2 - *y) : std::floor(w->y()));
  clamp();
  if (parallaxEnabled()) {
    placeLayers();
    clamp();
  }
}

platform::Point MapView::getPosition() const {
  auto* w = world();
  if (!w) return {};
  // Answers where the group stands, not the point given to setPosition: after x 500 in a 320 wide
  // view that is -340 if no clamping steps in. With parallax the base layer is read, because
  // update sets the world group back to 0 while following a focus.
  if (parallaxEnabled()) {
    TileLayer* base = parallaxBaseLayer();
    if (base && base->group) return {base->group->x(), base->group->y()};
  }
  return {w->x(), w->y()};
}

void MapView::move(double dx, double dy) {
  auto* w = world();
  if (!w) return;
  moveByRule(*w, dx, dy);
  clamp();
  placeLayers();
}

void MapView::drag(const platform::TouchEvent& event) {
  auto* w = world();
  if (!w) return;
  // A slide still running would overwrite the dragged position at its next step.
  cancelSlide();
  dragByRule(*w, event, dragOffset_);
  clamp();
  placeLayers();
}

// ---- Scale and rotation.

void MapView::setScale(std::optional<double> sx, std::optional<double> sy) {
  auto* w = world();
  if (!w) return;
  // A missing x means 1 and a missing y copies x, so a single 2 sets both axes to 2.
  double xs = sx.value_or(1);
  w->setScale(xs, sy.value_or(xs));
  // Has to precede clamp, which would otherwise limit the position by the size at the old scale.
  rescaleBounds();
  clamp();
}

void MapView::scale(std::optional<double> dx, std::optional<double> dy) {
  auto* w = world();
  if (!w) return;
  double ddx = dx.value_or(0), ddy = dy ? *dy : ddx;
  setScale(w->xScale() + ddx, w->yScale() + ddy);
}

void MapView::setScaleAtPosition(std::optional<double> sx, std::optional<double> sy, platform::Point point) {
  auto* w = world();
  if (!w) return;
  // Set before scaling so that the group grows around this point; nothing here puts the former
  // reference point back.
  w->setReferencePointLocal(point);
  setScale(sx, sy);
}

void MapView::scaleAtPosition(std::optional<double> dx, std::optional<double> dy, platform::Point point) {
  auto* w = world();
  if (!w) return;
  w->setReferencePointLocal(point);
  scale(dx, dy);
}

platform::Point MapView::getScale() const {
  auto* w = world();
  return w ? platform::Point{w->xScale(), w->yScale()} : platform::Point{1, 1};
}

void MapView::setRotation(double degrees) {
  if (!world()) return;
  for (const auto& l : map_.tileLayers) l->setRotation(degrees);
  for (const auto& l : map_.objectLayers) l->setRotation(degrees);
}

void MapView::rotate(double delta) {
  if (!world()) return;
  for (const auto& l : map_.tileLayers) l->rotate(delta);
  for (const auto& l : map_.objectLayers) l->rotate(delta);
}

// ---- Focus.

void MapView::setFocus(platform::Ref<platform::DisplayObject> object, double xOffset, double yOffset) {
  if (!object) {
    focus_.reset();
    return;
  }
  focus_ = Focus{std::move(object), xOffset, yOffset};
}

void MapView::update() {
  auto* w = world();
  if (!w) return;
  if (focus_) {
    if (platform::DisplayObject* o = focus_->object.get()) {
      setPosition(o->x() + focus_->xOffset, o->y() + focus_->yOffset);
      // setPosition has already given the layers this offset; leaving it on the world group too
      // would shift the tile layers inside it twice.
      if (parallaxEnabled()) w->setPosition(0, 0);
    }
  }
  for (const auto& l : map_.tileLayers) l->update();
}

// ---- Clamping switch and bounds.

void MapView::enableScreenClamping() { map_.screenClampingEnabled = true; }
void MapView::disableScreenClamping() { map_.screenClampingEnabled = false; }
bool MapView::isScreenClampingEnabled() const { return map_.screenClampingEnabled; }

void MapView::setClampingBounds(double x, double y, double width, double height) {
  if (!world()) return;
  if (!map_.bounds) map_.bounds = ClampBounds{x, y, width, height, origin()};
  ClampBounds& b = *map_.bounds;
  b.x = x, b.y = y, b.width = width, b.height = height;
  // The new values also become the base for rescaleBounds: a width of 1000 turns into 2000 at
  // setScale(2).
  map_.unscaledBounds = b;
}

std::optional<ClampBounds> MapView::getClampingBounds() const { return map_.bounds; }

void MapView::setClampingBoundsOffset(double x, double y) {
  if (map_.bounds) map_.bounds->offset = {x, y};
  // Both copies change, or the next rescale would bring the old offset back.
  if (map_.unscaledBounds) map_.unscaledBounds->offset = {x, y};
}

std::optional<platform::Point> MapView::getClampingBoundsOffset() const {
  if (!map_.bounds) return std::nullopt;
  return map_.bounds->offset;
}

// ---- Slides and fades.

void MapView::slideStep(platform::Point p) {
  auto* w = world();
  if (!w) return;
  // Not clamped here: on an orthogonal map slideToPosition has limited the target beforehand.
  w->setPosition(std::floor(p.x), std::floor(p.y));
  placeLayers();
}

void MapView::cancelSlide() {
  platform::Runtime* rt = map_.context().runtime;
  if (slide_ && rt) rt->cancelTransition(slide_);
  slide_ = 0;
  slideProxy_.reset();
}

void MapView::slideToPosition(double x, double y, platform::TimeMs timeMs, std::function<void()> onComplete,
                              platform::Easing easing) {
  auto* w = world();
  if (!w) return;
  cancelSlide();
  platform::Point target{std::round(kViewWidth / 2 - x), std::round(kViewHeight / 2 - y)};
  if (map_.isOrthogonal()) target = clamped(target);
  platform::Runtime* rt = map_.context().runtime;
  // Without a runtime nothing can animate, so the view jumps and onComplete runs before this
  // returns.
  if (!rt) {
    slideStep(target);
    if (onComplete) onComplete();
    return;
  }
  // A stand-in object carries the transition; the follower floors each step
  // onto the world, so suspend, resume and easing behave as for any transition.
  slideProxy_ = platform::Group::create();
  slideProxy_->setPosition(w->x(), w->y());
  slideProxy_->setAttachment(std::make_unique<SlideFollower>(*this));
  platform::TransitionDef def;
  def.time = timeMs;
  def.easing = easing;
  def.x = target.x;
  def.y = target.y;
  def.owner = owner();
  def.onComplete = [this, done = std::move(onComplete)] {
    slide_ = 0;
    slideProxy_.reset();
    if (done) done();
  };
  slide_ = rt->addTransition(slideProxy_, std::move(def));
}

void MapView::fade(double amount, platform::TimeMs timeMs, platform::Easing easing, std::function<void()> then) {
  auto* w = world();
  if (!w) return;
  platform::Runtime* rt = map_.context().runtime;
  if (!rt) {
    w->setAlpha(amount);
    if (then) then();
    return;
  }
  platform::TransitionDef def;
  def.time = timeMs;
  def.easing = easing;
  def.alpha = amount;
  // The transition's id isn't kept; the owner is what lets cancelTransitions find a fade, while
  // cancelSlide leaves it running.
  def.owner = owner();
  def.onComplete = std::move(then);
  rt->addTransition(map_.world, std::move(def));
}

void MapView::fadeToAmount(double amount, platform::TimeMs timeMs, std::function<void()> onComplete,
                           platform::Easing easing) {
  fade(amount, timeMs, easing, std::move(onComplete));
}

void MapView::fadeToPosition(double x, double y, platform::TimeMs timeMs, platform::TimeMs delayMs,
                             std::function<void()> onComplete, platform::Easing easing) {
  // The jump happens once the world has faded to 0. With timeMs 500 and delayMs 200 the whole
  // takes about 1200 ms, and done runs after the fade back to alpha 1, whatever the alpha was at
  // the start.
  fade(0, timeMs, easing, [this, x, y, timeMs, delayMs, easing, done = std::move(onComplete)] {
    setPosition(x, y);
    auto back = [this, timeMs, easing, done] { fade(1, timeMs, easing, done); };
    platform::Runtime* rt = map_.context().runtime;
    // The wait carries the same owner, so cancelling during the pause also drops the fade back.
    if (delayMs > 0 && rt) rt->addTimer(delayMs, back, 1, owner());
    else back();
  });
}

void MapView::cancelTransitions() {
  platform::Runtime* rt = map_.context().runtime;
  if (rt && owner_ != 0) rt->cancelOwner(owner_);
  slide_ = 0;
  slideProxy_.reset();
}

}  // namespace tilemap

#pragma once
// The camera of a level: the map's world group moved to scroll the map and
// scaled to zoom it, kept covering the screen by the clamping bounds. Every
// map owns one (Map::view()). Before createVisual and after destroy (no
// world group) every operation does nothing.
//
// Positions handed to setPosition, update and the slides are map pixels
// times the current scale; the world group's own x and y are the offset of
// the map's top-left corner on the screen. The viewable area is the 960 x 640
// content; the screen origin (0, or negative with a letterbox bar) comes from
// the loader's stage.
//
// Slides and fades run on the loader's runtime, owned by this view: they are
// cancelled with it, so no callback outlives the map (the runtime must
// outlive the map). Without a runtime they complete at once.

#include "tilemap/Element.h"

#include "platform/display/Display.h"
#include "platform/runtime/Runtime.h"

#include <functional>
#include <memory>
#include <optional>

namespace tilemap {

class Map;
class TileLayer;

// The clamping bounds of the view; width, height and offset follow the zoom.
struct ClampBounds {
  double x = 0, y = 0, width = 0, height = 0;
  platform::Point offset;
};

class MapView {
 public:
  explicit MapView(Map& map);
  ~MapView();
  MapView(const MapView&) = delete;
  MapView& operator=(const MapView&) = delete;

  // Centres the view on (x, y): world x = floor(480 - x), y = floor(320 - y),
  // then clamped. A missing coordinate keeps that axis where it is.
  void setPosition(std::optional<double> x, std::optional<double> y);
  // The world group's x and y (parallax: the base layer's group's).
  platform::Point getPosition() const;
  // world x = floor(x - dx), y = floor(y + dy), then clamped.
  void move(double dx, double dy);
  // Stops a running slide, drags the world group (a "began" remembers the
  // touch's offset, a "moved" follows it; other phases change nothing), then
  // clamps. The event is only read.
  void drag(const platform::TouchEvent& event);

  // xScale = sx (default 1), yScale = sy (default the new xScale); then the
  // bounds follow the scale and the position is clamped.
  void setScale(std::optional<double> sx = {}, std::optional<double> sy = {});
  // Adds dx (default 0) and dy (default dx) to the scales, then as setScale.
  void scale(std::optional<double> dx = {}, std::optional<double> dy = {});
  // As setScale and scale, about a point of the world group's own (map)
  // coordinates: it becomes the group's reference point first.
  void setScaleAtPosition(std::optional<double> sx, std::optional<double> sy, platform::Point point);
  void scaleAtPosition(std::optional<double> dx, std::optional<double> dy, platform::Point point);
  // The world group's xScale and yScale (1, 1 without a world).
  platform::Point getScale() const;

  // Every tile layer's group and every object of every object layer.
  void setRotation(double degrees);
  void rotate(double delta);

  // Follows object (map pixels times the scale, plus the offsets) on every
  // update(); an empty Ref follows nothing.
  void setFocus(platform::Ref<platform::DisplayObject> object = {}, double xOffset = 0, double yOffset = 0);
  // Once a frame: centres the view on the focus, when it still exists.
  void update();

  void enableScreenClamping();
  void disableScreenClamping();
  bool isScreenClampingEnabled() const;
  // Sets the bounds (made with the screen origin as offset when there are
  // none) and copies them to the unscaled bounds.
  void setClampingBounds(double x, double y, double width, double height);
  std::optional<ClampBounds> getClampingBounds() const;
  void setClampingBoundsOffset(double x, double y);
  std::optional<platform::Point> getClampingBoundsOffset() const;

  // Slides the view until (x, y) is at the centre, over timeMs; the target is
  // rounded to the pixel and, on an orthogonal map with clamping on, clamped.
  // Cancelled by another slide, drag and cancelTransitions. onComplete runs
  // when it arrives.
  void slideToPosition(double x, double y, platform::TimeMs timeMs = 1000, std::function<void()> onComplete = {},
                       platform::Easing easing = platform::Easing::Linear);
  // Fades the world out over timeMs, centres it on (x, y), waits delayMs and
  // fades it back in over timeMs; then onComplete.
  void fadeToPosition(double x, double y, platform::TimeMs timeMs = 1000, platform::TimeMs delayMs = 0,
                      std::function<void()> onComplete = {}, platform::Easing easing = platform::Easing::Linear);
  // Fades the world to alpha amount over timeMs.
  void fadeToAmount(double amount = 0, platform::TimeMs timeMs = 1000, std::function<void()> onComplete = {},
                    platform::Easing easing = platform::Easing::Linear);
  // Cancels every running slide and fade and a pending fade-back.
  void cancelTransitions();

  // The clamp rule applied to the world position (when clamping is on).
  void clamp();
  // The clamp rule applied to a world position (p itself when clamping is off).
  platform::Point clamped(platform::Point p) const;
  // Made by createVisual: the bounds from the screen origin and the map's
  // pixel size (parallax mode: the base layer's size and a half-screen
  // offset; other orientations: the first tile layer's corner tiles).
  void makeBounds();

  // ParallaxEnabled set on an orthogonal map.
  bool parallaxEnabled() const;
  // The first tile layer with parallaxBase, else the last tile layer.
  TileLayer* parallaxBaseLayer() const;

  struct Focus {
    platform::Ref<platform::DisplayObject> object;
    double xOffset = 0, yOffset = 0;
  };
  const std::optional<Focus>& focus() const { return focus_; }
  bool isSliding() const { return slideProxy_ != nullptr; }

 private:
  class SlideFollower;
  platform::Group* world() const;
  platform::Point origin() const;
  void placeLayers();
  void rescaleBounds();
  void cancelSlide();
  void fade(double amount, platform::TimeMs timeMs, platform::Easing easing, std::function<void()> then);
  void slideStep(platform::Point p);
  platform::OwnerId owner();

  Map& map_;
  std::optional<Focus> focus_;
  std::optional<platform::Point> dragOffset_;
  std::shared_ptr<platform::Group> slideProxy_;
  platform::TransitionId slide_ = 0;
  platform::OwnerId owner_ = 0;
};

}  // namespace tilemap

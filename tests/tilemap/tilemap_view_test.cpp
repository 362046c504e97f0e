// The map view: clamping, position, move, drag, scale, focus, slides, fades,
// parallax placement, destroy and reload.
#include "PhysicsLoader.h"

#include <gtest/gtest.h>

#include <cmath>

using platform::Value;
using namespace tilemap;

namespace {

// A map of cols x rows cells of 32 px, displayed.
struct ViewMap {
  // A text that fails to load leaves map null and skips createVisual, so a test that cannot be
  // sure of its text has to check map before using the view.
  explicit ViewMap(int cols, int rows, int windowWidth = 960, int windowHeight = 640, const std::string& extra = "")
      : loader(windowWidth, windowHeight) {
    map = loader.fromText(tmtest::worldXml(extra, cols, rows));
    if (map) loader.zarn.createVisual(*map);
  }
  MapView& view() { return map->view(); }
  // Reads the world group itself, so the tests see where the map really stands and not what the
  // view reports. Scrolling right or down makes these values more negative.
  platform::Point at() const { return {map->world->x(), map->world->y()}; }
  // Must stay declared before map: members are destroyed in reverse order, so the map goes while
  // the loader and its runtime still exist.
  tmtest::PhysicsLoader loader;
  std::unique_ptr<Map> map;
};

platform::TouchEvent touch(platform::TouchPhase phase, double x, double y) {
  platform::TouchEvent e;
  e.phase = phase;
  e.x = x;
  e.y = y;
  return e;
}

}  // namespace

// setPosition centres a point of the scaled map on the 960 x 640 screen, so the world goes to 480
// - x, 320 - y and is then clamped. For the middle row that is 480 - 640 = -160 and 320 - 400 =
// -80. The lower limit is screen size minus map size; a side shorter than the screen is pinned to
// its near edge, as with 31 rows at half scale, 496 px against 640.
TEST(MapView, ClampTable) {
  struct Case {
    const char* name;
    int cols, rows;      // map size in 32 px cells
    int windowWidth;     // 1048: a letterbox bar of 44 content px each side
    double scale;
    platform::Point ask; // setPosition
    platform::Point world;
  } cases[] = {
      // 1280 x 800 map, scale 1.
      {"origin stays put", 40, 25, 960, 1, {0, 0}, {0, 0}},
      {"far corner", 40, 25, 960, 1, {1280, 800}, {960 - 1280, 640 - 800}},
      {"middle", 40, 25, 960, 1, {640, 400}, {480 - 640, 320 - 400}},
      {"beyond the far corner", 40, 25, 960, 1, {5000, -300}, {960 - 1280, 0}},
      // 2560 x 1000 map at scale 0.5: x within 960 - 1280 .. 0; 500 px high, y held at 0.
      {"half scale, far corner", 80, 31, 960, 0.5, {1280, 500}, {960 - 1280, 0}},
      {"half scale, middle", 80, 31, 960, 0.5, {700, 250}, {480 - 700, 0}},
      // Screen origin at -44: x within 960 + 44 - 1280 .. -44.
      {"letterbox, origin", 40, 25, 1048, 1, {0, 0}, {-44, 0}},
      {"letterbox, far corner", 40, 25, 1048, 1, {1280, 800}, {960 + 44 - 1280, 640 - 800}},
      // A map narrower than the screen: its left edge on the screen's left edge.
      {"narrow map", 20, 25, 960, 1, {640, 400}, {0, -80}},
      {"narrow map, letterbox", 20, 25, 1048, 1, {0, 0}, {-44, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ViewMap v(c.cols, c.rows, c.windowWidth);
    ASSERT_TRUE(v.map);
    if (c.windowWidth == 1048) {
      // The letterbox rows are worked out from this origin; with another one their expected
      // positions would mean nothing.
      ASSERT_EQ(v.loader.stage.screenOriginX(), -44);
    }
    // Scale has to come before the position, since the asked point and the limits are both in
    // scaled pixels.
    if (c.scale != 1) v.view().setScale(c.scale, c.scale);
    v.view().setPosition(c.ask.x, c.ask.y);
    EXPECT_EQ(v.at().x, c.world.x);
    EXPECT_EQ(v.at().y, c.world.y);
    EXPECT_EQ(v.view().getPosition().x, c.world.x);
  }
}

TEST(MapView, ScaleRescalesTheBounds) {
  ViewMap v(80, 31);  // 2560 x 992
  v.view().setScale(0.5);
  EXPECT_EQ(v.view().getScale().x, 0.5);
  EXPECT_EQ(v.view().getScale().y, 0.5);
  ASSERT_TRUE(v.view().getClampingBounds());
  EXPECT_EQ(v.view().getClampingBounds()->width, 1280);
  EXPECT_EQ(v.view().getClampingBounds()->height, 496);
  // The unscaled size stays untouched, and the scaled bounds are derived from it each time. At
  // 0.75 the width is therefore 2560 * 0.75 = 1920, whatever scale came before.
  EXPECT_EQ(v.map->unscaledBounds->width, 2560);
  // scale adds to the current factor, 0.5 + 0.25, where setScale replaces it.
  v.view().scale(0.25);
  EXPECT_EQ(v.view().getScale().x, 0.75);
  EXPECT_EQ(v.view().getScale().y, 0.75);
  EXPECT_EQ(v.view().getClampingBounds()->width, 1920);
  v.view().setScale();
  EXPECT_EQ(v.view().getScale().x, 1);
  // Scaling clamps: a view at the far edge is pulled back when the map shrinks.
  v.view().setPosition(2560, 992);
  // The view stood at x = 960 - 2560 = -1600. At half scale the map is 1280 x 496, so the lowest x
  // is -320 and y is held at 0.
  v.view().setScale(0.5, 0.5);
  EXPECT_EQ(v.at().x, 960 - 1280);
  EXPECT_EQ(v.at().y, 0);
  v.view().setScaleAtPosition(2, 2, {100, 50});
  // The given point becomes the world's anchor, and the scale is applied with it in place.
  EXPECT_EQ(v.map->world->anchor().x, 100);
  EXPECT_EQ(v.map->world->xScale(), 2);
}

TEST(MapView, MoveFloorsAndClamps) {
  ViewMap v(40, 25);
  // Set past the view, because its own methods would not leave fractions here. Negative values
  // show that move rounds down and does not cut toward zero: -100.7 becomes -101.
  v.map->world->setX(-100.7);
  v.map->world->setY(-50.2);
  v.view().move(0, 0);
  EXPECT_EQ(v.at().x, -101);
  EXPECT_EQ(v.at().y, -51);
  v.view().move(10, 5);  // x - dx, y + dy
  EXPECT_EQ(v.at().x, -111);
  EXPECT_EQ(v.at().y, -46);
  // Unclamped this would reach -111 + 500 = 389, so the left edge stops it at 0.
  v.view().move(-500, 0);
  EXPECT_EQ(v.at().x, 0);
  v.view().disableScreenClamping();
  EXPECT_FALSE(v.view().isScreenClampingEnabled());
  v.view().move(-500, 0);
  EXPECT_EQ(v.at().x, 500);
  v.view().setPosition(0, 0);
  // Without clamping the map's origin really lands in the middle of the screen.
  EXPECT_EQ(v.at().x, 480);
  EXPECT_EQ(v.at().y, 320);
}

TEST(MapView, DragFollowsTheTouch) {
  ViewMap v(40, 25);
  // 480 - 580 and 320 - 370 put the world well inside its limits, so clamping cannot hide a wrong
  // drag step.
  v.view().setPosition(580, 370);  // world at (-100, -50)
  ASSERT_EQ(v.at().x, -100);
  // "moved" without an earlier "began": the offset comes from this event, no jump.
  v.view().drag(touch(platform::TouchPhase::Moved, 300, 300));
  EXPECT_EQ(v.at().x, -100);
  EXPECT_EQ(v.at().y, -50);
  // The first event fixed the offset between touch and world at 300 + 100 = 400 and 300 + 50 =
  // 350. Now 290 - 400 = -110 and 310 - 350 = -40.
  v.view().drag(touch(platform::TouchPhase::Moved, 290, 310));
  EXPECT_EQ(v.at().x, -110);
  EXPECT_EQ(v.at().y, -40);
  // A new gesture.
  v.view().drag(touch(platform::TouchPhase::Began, 500, 500));
  // The began event took a new offset of 610, 540, so the world goes to 450 - 610 and 480 - 540.
  v.view().drag(touch(platform::TouchPhase::Moved, 450, 480));
  EXPECT_EQ(v.at().x, -160);
  EXPECT_EQ(v.at().y, -60);
  // "ended" changes nothing but the clamp; a later "moved" keeps the offset (the glide).
  v.map->world->setX(60);
  // The coordinates of an ended event are ignored: only the x of 60, set by hand, is pulled back
  // to 0.
  v.view().drag(touch(platform::TouchPhase::Ended, 0, 0));
  EXPECT_EQ(v.at().x, 0);
  EXPECT_EQ(v.at().y, -60);
  // Still measured with the offset 610: 400 - 610 = -210. An offset taken anew at the end of the
  // gesture would give another place.
  v.view().drag(touch(platform::TouchPhase::Moved, 400, 480));
  EXPECT_EQ(v.at().x, -210);
  // Dragged past the map's edge: clamped.
  v.view().drag(touch(platform::TouchPhase::Moved, 5000, 480));
  EXPECT_EQ(v.at().x, 0);
}

TEST(MapView, FocusFollowsAnObject) {
  ViewMap v(40, 25);
  auto camera = platform::RectShape::create(1, 1);
  v.map->addObject(camera);
  camera->setPosition(600, 400);
  v.view().setFocus();
  v.view().update();
  EXPECT_EQ(v.at().x, 0);  // following nothing: the view stays
  // The offset 10, 20 is added to the object's position, so the point 610, 420 is centred.
  v.view().setFocus(camera->ref<platform::DisplayObject>(), 10, 20);
  v.view().update();
  EXPECT_EQ(v.at().x, 480 - 610);
  EXPECT_EQ(v.at().y, 320 - 420);
  camera->setPosition(5000, 5000);
  v.view().update();
  EXPECT_EQ(v.at().x, 960 - 1280);
  EXPECT_EQ(v.at().y, 640 - 800);
  // Once the followed object is gone, the view stays where it is.
  camera->removeSelf();
  // Moved by hand first: an update that still followed the camera at 5000, 5000 would drag x from
  // -160 to -320.
  v.view().setPosition(640, 400);
  v.view().update();
  EXPECT_EQ(v.at().x, -160);
  // An object already removed cannot become the focus, so the view ends up with none.
  v.view().setFocus(camera->ref<platform::DisplayObject>());
  EXPECT_FALSE(v.view().focus());
}

TEST(MapView, ClampingBoundsCanBeSet) {
  ViewMap v(40, 25, 1048);
  v.view().setClampingBounds(0, 0, 2000, 1000);
  auto b = v.view().getClampingBounds();
  ASSERT_TRUE(b);
  EXPECT_EQ(b->width, 2000);
  EXPECT_EQ(b->offset.x, -44);  // the offset made by createVisual stays
  v.view().setClampingBoundsOffset(0, 0);
  EXPECT_EQ(v.view().getClampingBoundsOffset()->x, 0);
  // The offset is written to the unscaled bounds as well, so that a later rescale does not bring
  // the old one back.
  EXPECT_EQ(v.map->unscaledBounds->offset.x, 0);
  v.view().setPosition(5000, 5000);
  // The visible right edge lies at 960 + 44 = 1004, so the lowest x is 1004 - 2000 = -996.
  EXPECT_EQ(v.at().x, -(2000 - (960 + 44)));
  EXPECT_EQ(v.at().y, -(1000 - 640));
}

TEST(MapView, SlideMovesInWholePixelsAndCanBeStopped) {
  ViewMap v(40, 25);
  int done = 0;
  // The target is deliberately fractional: 480 - 640.4 = -160.4 ends at -160, where rounding down
  // would end at -161.
  v.view().slideToPosition(640.4, 400, 1000, [&] { ++done; });
  EXPECT_TRUE(v.view().isSliding());
  double lastX = 0;
  for (int i = 0; i < 15; ++i) {
    v.loader.runtime.runFrame();
    EXPECT_EQ(v.at().x, std::floor(v.at().x));
    // The slide only goes left, so x may pause between frames but never turn back.
    EXPECT_LE(v.at().x, lastX);
    lastX = v.at().x;
  }
  EXPECT_GT(v.at().x, -160);
  EXPECT_EQ(done, 0);
  v.loader.runtime.advanceWithFrames(600);
  EXPECT_EQ(v.at().x, -160);  // 480 - 640.4, to the nearest pixel
  EXPECT_EQ(v.at().y, -80);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(v.view().isSliding());

  // The target is clamped; a drag stops the slide where it is.
  v.view().slideToPosition(-1000, -1000, 1000, [&] { ++done; });
  v.loader.runtime.runFrames(5);
  // A began event cancels the running slide, whose target had been clamped to 0, 0.
  v.view().drag(touch(platform::TouchPhase::Began, 100, 100));
  platform::Point stopped = v.at();
  v.loader.runtime.advanceWithFrames(2000);
  EXPECT_EQ(v.at().x, stopped.x);
  EXPECT_EQ(v.at().y, stopped.y);
  // A stopped slide does not run its callback, so the count stays at the one from the first slide.
  EXPECT_EQ(done, 1);
  v.view().slideToPosition(-1000, -1000, 300);
  v.loader.runtime.advanceWithFrames(400);
  EXPECT_EQ(v.at().x, 0);
  EXPECT_EQ(v.at().y, 0);
}

TEST(MapView, FadesAndCancel) {
  ViewMap v(40, 25);
  int done = 0;
  // The 300 is the length of each fade and the 200 the wait between them: out until 300, dark
  // until 500, back in by 800. The checks below fall at 310, 500 and 840, and the callback comes
  // after the fade back in.
  v.view().fadeToPosition(640, 400, 300, 200, [&] { ++done; });
  v.loader.runtime.advanceWithFrames(310);
  EXPECT_EQ(v.map->world->alpha(), 0);
  EXPECT_EQ(v.at().x, -160);  // placed while faded out
  v.loader.runtime.advanceWithFrames(190);
  EXPECT_EQ(v.map->world->alpha(), 0);  // still waiting out the delay
  v.loader.runtime.advanceWithFrames(340);
  EXPECT_EQ(v.map->world->alpha(), 1);
  EXPECT_EQ(done, 1);

  v.view().fadeToAmount(0.5, 300);
  v.loader.runtime.advanceWithFrames(400);
  EXPECT_EQ(v.map->world->alpha(), 0.5);

  // A pending fade-back is cancelled too.
  v.view().fadeToPosition(0, 0, 100, 500, [&] { ++done; });
  // At 200 the fade out of 100 is over and the wait of 500 is running, so what has to be cancelled
  // is a timer and not a transition.
  v.loader.runtime.advanceWithFrames(200);
  v.view().cancelTransitions();
  v.loader.runtime.advanceWithFrames(2000);
  // Cancelling does not restore the alpha; the world stays as dark as it was at that moment.
  EXPECT_EQ(v.map->world->alpha(), 0);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(v.loader.runtime.transitionCount(), 0u);
  EXPECT_EQ(v.loader.runtime.timerCount(), 0u);
}

TEST(MapView, DestroyTwiceAndAfterwards) {
  ViewMap v(40, 25, 960, 640,
            R"(<layer name="L" width="2" height="1"><data encoding="csv">1,1</data></layer><objectgroup name="Physics"/>)");
  int done = 0;
  // Two transitions are under way when destroy is called. It has to drop both without running
  // their callbacks, or they would act on a world that is gone.
  v.view().slideToPosition(640, 400, 1000, [&] { ++done; });
  v.view().fadeToAmount(0, 1000, [&] { ++done; });
  v.loader.runtime.runFrames(3);
  v.map->destroy();
  EXPECT_EQ(v.map->getVisual(), nullptr);
  EXPECT_EQ(v.loader.runtime.transitionCount(), 0u);
  v.map->destroy();
  EXPECT_EQ(v.map->getVisual(), nullptr);
  v.loader.runtime.advanceWithFrames(2000);
  EXPECT_EQ(done, 0);
  // The view operations do nothing without a world.
  v.view().setPosition(10, 10);
  v.view().move(1, 1);
  v.view().drag(touch(platform::TouchPhase::Moved, 1, 1));
  v.view().setScale(2);
  v.view().update();
  // Without a world the slide neither starts nor reports completion, so a caller must not wait for
  // the callback.
  v.view().slideToPosition(0, 0, 10, [&] { ++done; });
  v.loader.runtime.advanceWithFrames(100);
  EXPECT_EQ(done, 0);
  // The earlier setScale(2) left no trace: a view without a world reports scale 1.
  EXPECT_EQ(v.view().getScale().x, 1);
}

TEST(MapView, MapDestroyedMidSlideLeavesNoCallback) {
  tmtest::PhysicsLoader loader;
  int done = 0;
  {
    auto map = loader.fromText(tmtest::worldXml("", 40, 25));
    loader.zarn.createVisual(*map);
    map->view().slideToPosition(640, 400, 1000, [&] { ++done; });
    // The map dies at the end of this block without a call to destroy, so its destructor alone has
    // to cancel the slide and the fade. The loader outlives it and keeps running frames, which
    // would expose a leftover.
    map->view().fadeToPosition(0, 0, 100, 100, [&] { ++done; });
    loader.runtime.runFrames(2);
  }
  loader.runtime.advanceWithFrames(3000);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(loader.runtime.transitionCount(), 0u);
}

TEST(MapView, ParallaxPlacesTheLayers) {
  ViewMap v(40, 25, 960, 640,
            R"(<properties><property name="ParallaxEnabled" value="true"/></properties>
               <layer name="Far" width="40" height="25"><properties><property name="parallaxFactorX" value="0.5"/></properties>
                 <data encoding="csv">1,1</data></layer>
               <layer name="Base" width="60" height="25"><properties><property name="parallaxBase" value=""/></properties>
                 <data encoding="csv">1,1</data></layer>
               <objectgroup name="Physics"/>)");
  ASSERT_TRUE(v.view().parallaxEnabled());
  EXPECT_EQ(v.view().parallaxBaseLayer(), v.map->tileLayers[1].get());
  auto b = v.view().getClampingBounds();
  ASSERT_TRUE(b);
  // The base layer is 60 columns wide against the map's 40, so the limit is 1920 and not 1280.
  EXPECT_EQ(b->width, 60 * 32);  // the base layer's size
  EXPECT_EQ(b->offset.x, 480);
  v.view().move(101, 0);
  EXPECT_EQ(v.at().x, -101);
  // The layer's own factor is applied and then rounded down: -50.5 gives -51. Layers without a
  // factor follow the world in full.
  EXPECT_EQ(v.map->tileLayers[0]->group->x(), std::floor(-101 * 0.5));
  EXPECT_EQ(v.map->tileLayers[1]->group->x(), -101);
  EXPECT_EQ(v.map->objectLayers[0]->group->x(), -101);
  EXPECT_EQ(v.view().getPosition().x, -101);
  // Following a focus puts the world back at the origin: the layers carry the offset.
  auto camera = platform::RectShape::create(1, 1);
  // 480 - 680 = -200 is the shift to expect: the base layer takes it whole and the far layer half
  // of it.
  camera->setPosition(680, 320);
  v.view().setFocus(camera->ref<platform::DisplayObject>());
  v.view().update();
  EXPECT_EQ(v.at().x, 0);
  EXPECT_EQ(v.map->tileLayers[1]->group->x(), -200);
  EXPECT_EQ(v.map->tileLayers[0]->group->x(), -100);
}

TEST(MapView, RotationTurnsLayersAndObjects) {
  ViewMap v(40, 25, 960, 640,
            R"(<layer name="L" width="2" height="1"><data encoding="csv">1,1</data></layer>
               <objectgroup name="Physics"><object name="o" x="10" y="10" width="5" height="5"/></objectgroup>)");
  v.view().setRotation(30);
  // rotate adds to the angle that setRotation set, and both the layer's group and the object must
  // carry the sum, 35.
  v.view().rotate(5);
  EXPECT_EQ(v.map->tileLayers[0]->group->rotation(), 35);
  EXPECT_EQ(v.map->objectLayers[0]->objects[0]->getRotation(), 35);
}

TEST(MapView, ReloadKeepsStatesAndListeners) {
  tmtest::PhysicsLoader loader;
  std::string error;
  auto map = loader.zarn.loadMap("levelobjects/W1L1.tmx", loader.system.resourceRoot(), &error);
  ASSERT_TRUE(map) << error;
  int zones = 0;
  // Added before the map is built, so that the calls made while building are counted in seen.
  map->addObjectListener("ForceZone", [&](Object&) { ++zones; });
  loader.zarn.createVisual(*map);
  loader.zarn.buildPhysical(*map);
  int seen = zones;
  int bodies = loader.world.bodyCount();
  auto again = loader.zarn.reload(*map, &error);
  ASSERT_TRUE(again) << error;
  EXPECT_EQ(map->getVisual(), nullptr);
  EXPECT_TRUE(again->getVisual());
  // Reload repeats the build steps the old map had been through, here both the visual and the
  // physical one.
  EXPECT_TRUE(again->visualCreated);
  EXPECT_TRUE(again->physicalCreated);
  // The new map calls the carried-over listener as often as the old one did. Together with the
  // list size of 1, this shows that it was neither lost nor registered twice.
  EXPECT_EQ(zones, 2 * seen);
  EXPECT_EQ(again->getObjectListeners().at("ForceZone").size(), 1u);
  // An unchanged count means the old map's bodies left the world as the new ones came in.
  EXPECT_EQ(loader.world.bodyCount(), bodies);
}

// The camera of a level: the set-up at the end of the build, the opening
// tour, the zoom, the clamp of view targets, the pan to the start point,
// the flight camera and the sky.

#include <cmath>
#include <optional>
#include <string>

#include "app/ui/Button.h"
#include "level/build/Factories.h"
#include "level/record/LevelScene.h"
#include "level/rules/Phases.h"
#include "level/view/Camera.h"
#include "level/view/FlightCamera.h"
#include "level/view/Sky.h"
#include "tests/level/display_fixture.h"
#include "tilemap/Object.h"

namespace glorp::level::test {
namespace {

constexpr double kFill = 5.0 / 6.0;  // 960 x 640 over a map of 1536 x 768

class Camera : public DisplayLevel {
 protected:
  std::vector<std::string> stopNames() const {
    std::vector<std::string> names;
    if (scene->cameraObjects)
      for (auto* o : *scene->cameraObjects) names.push_back(platform::toDisplayText(o->field("name")));
    return names;
  }
  void putView(double x, double y) { scene->visual->setPosition(x, y); }
};

TEST_F(Camera, TheTourGlidesFromStopToStopThenPansToTheStart) {
  ASSERT_TRUE(open("display_tour.tmx"));
  ASSERT_FALSE(scene->errorReported());
  // Camera1, then Camera2: Camera is ignored and Camera4 follows a gap. The
  // entry has taken the first stop already.
  EXPECT_EQ(stopNames(), std::vector<std::string>{"Camera2"});
  EXPECT_FALSE(scene->options.loadCameraAnimation);
  EXPECT_EQ(scene->map->view().getScale().x, kFill);
  // Built on Camera1 (clamped to 1056 x 448) and zoomed: the map's corner.
  EXPECT_EQ(view().x, -320);
  EXPECT_EQ(view().y, 0);

  // The glide to Camera2 takes Camera1's delay, ending where the map still
  // covers the screen.
  runMs(250);
  EXPECT_NEAR(view().x, -160, 12);
  runMs(240);
  EXPECT_TRUE(scene->cameraObjects);
  EXPECT_EQ(scene->gamePhase, rules::phase::built);
  runMs(80);
  EXPECT_NEAR(view().x, 0, 1e-9);
  EXPECT_FALSE(scene->cameraObjects) << "the last stop hands over to the pan";
  // The pan takes Camera2's delay: 300 ms x 0.06 = 18 frames, its step raised
  // to the minimum (0, 11).
  EXPECT_DOUBLE_EQ(scene->coordinateTos.panFrames, 18);
  EXPECT_EQ(scene->coordinateTos.x, 480);
  EXPECT_EQ(scene->coordinateTos.y, 420);
  EXPECT_EQ(scene->coordinateTos.xIncrement, 0);
  EXPECT_EQ(scene->coordinateTos.yIncrement, 11);
  EXPECT_GE(scene->gamePhase, rules::phase::panToStart) << "panning (the clamped view may end it at once)";
  runMs(1500);
  EXPECT_EQ(scene->gamePhase, rules::phase::aiming) << "the pan ends in the first toss";
}

TEST_F(Camera, CameraWithoutCamera1AndAStopThatHoldsStill) {
  ASSERT_TRUE(open("display_tour_camera.tmx"));
  EXPECT_EQ(stopNames(), std::vector<std::string>{"Camera2"});
  runMs(100);
  platform::Point held = view();
  runMs(800);
  EXPECT_EQ(view().x, held.x) << "Camera2 stands where Camera stands: the view holds for 1000 ms";
  EXPECT_EQ(view().y, held.y);
  EXPECT_TRUE(scene->cameraObjects);
  runMs(150);
  EXPECT_FALSE(scene->cameraObjects);
}

TEST_F(Camera, AReplaySkipsTheTour) {
  game.services->flags().set("skipPan", platform::Value(false));
  ASSERT_TRUE(open("display_tour.tmx"));
  EXPECT_FALSE(scene->cameraObjects);
  EXPECT_FALSE(scene->options.skipPan) << "consumed";
  EXPECT_FALSE(scene->options.loadCameraAnimation);
  runMs(200);
  EXPECT_EQ(scene->gamePhase, rules::phase::aiming) << "a 1 ms pan from the first start point";
}

TEST_F(Camera, ZoomTakesTheFillScaleAtMostOne) {
  ASSERT_TRUE(open("display_showcase.tmx"));
  EXPECT_EQ(scene->map->view().getScale().x, kFill) << "the build zooms to the fill scale";
  struct Case {
    std::optional<double> wanted;
    double used;
  };
  const Case cases[] = {{std::nullopt, kFill}, {1, 1}, {2, 1}, {0.5, kFill}, {0.9, 0.9}, {kFill, kFill}, {1.5, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wanted ? std::to_string(*c.wanted) : "none");
    EXPECT_EQ(doZoom(*scene, c.wanted), c.used);
    EXPECT_EQ(scene->map->view().getScale().x, c.used);
    EXPECT_EQ(scene->map->view().getScale().y, c.used);
  }
  ASSERT_TRUE(scene->startButton);
  scene->startButton->setAlpha(1);
  scene->gamePhase = rules::phase::aiming;
  doZoom(*scene, 0.9);
  EXPECT_EQ(scene->startButton->alpha(), 0) << "zoomed out before a flight: the start button hides";
}

TEST_F(Camera, TargetsAreClampedToHalfTheVisibleArea) {
  ASSERT_TRUE(open("display_showcase.tmx"));
  struct Case {
    double x, y, cx, cy;
  };
  const Case cases[] = {
      {10, 10, 480, 320}, {479, 400, 480, 400}, {700, 400, 700, 400}, {2000, 2000, 1056, 448}, {1057, 449, 1056, 448}};
  for (const Case& c : cases) {
    platform::Point p = getClampedSlideToPosition(*scene, c.x, c.y);
    EXPECT_EQ(p.x, c.cx) << c.x;
    EXPECT_EQ(p.y, c.cy) << c.y;
  }
}

TEST_F(Camera, UnderALetterboxTheSkyAndTheMarginsCoverTheVisibleArea) {
  start(1136, 640);
  ASSERT_TRUE(open("display_showcase.tmx"));
  EXPECT_EQ(scene->screenWidth, 1136);
  platform::RectShape& sky = *scene->sky.get();
  platform::Bounds b = sky.contentBounds();
  platform::Bounds visible = engine->stage().visibleBounds();
  EXPECT_EQ(b.xMin, visible.xMin);
  EXPECT_EQ(b.xMax, visible.xMax);
  EXPECT_EQ(b.yMin, 0);
  EXPECT_EQ(b.yMax, 640);
  EXPECT_EQ(scene->gameGroup->child(0), &sky) << "behind everything";
  EXPECT_EQ(getClampedSlideToPosition(*scene, 10, 10).x, 568);
}

TEST_F(Camera, ThePanToTheStartPoint) {
  ASSERT_TRUE(open("display_showcase.tmx"));
  runMs(500);
  ASSERT_EQ(scene->gamePhase, rules::phase::aiming);
  // The start point (240, 420) is clamped to (480, 420): the view stands on
  // it at (0, -100).

  // Steps of (-200 / 60, 50 / 60) are raised so the smaller is 11.
  scene->gamePhase = rules::phase::built;
  putView(-200, -50);
  tweenToPlayer(*scene, 1000);
  EXPECT_EQ(scene->gamePhase, rules::phase::built);
  EXPECT_DOUBLE_EQ(scene->coordinateTos.panFrames, 60);
  engine->runtime().runFrame();
  EXPECT_EQ(scene->gamePhase, rules::phase::panToStart);
  EXPECT_NEAR(scene->coordinateTos.xIncrement, -44, 1e-9);
  EXPECT_NEAR(scene->coordinateTos.yIncrement, 11, 1e-9);
  EXPECT_EQ(scene->coordinateTos.x, 480);
  EXPECT_EQ(scene->coordinateTos.y, 420);

  // A pan of no length starts the toss at once instead of dividing by zero.
  for (double length : {0.0, -500.0}) {
    SCOPED_TRACE(length);
    scene->gamePhase = rules::phase::built;
    scene->coordinateTos.xIncrement = scene->coordinateTos.yIncrement = 0;
    putView(-200, -50);
    tweenToPlayer(*scene, length);
    engine->runtime().runFrame();
    EXPECT_EQ(scene->gamePhase, rules::phase::aiming);
    EXPECT_EQ(scene->coordinateTos.xIncrement, 0);
    EXPECT_TRUE(std::isfinite(scene->coordinateTos.yIncrement));
  }

  // Standing on the target: the toss is readied 1 ms later, or at once.
  scene->gamePhase = rules::phase::built;
  putView(0, -100);
  tweenToPlayer(*scene, 1000);
  EXPECT_EQ(scene->gamePhase, rules::phase::built);
  engine->runtime().runFrame();
  EXPECT_EQ(scene->gamePhase, rules::phase::aiming);
  scene->gamePhase = rules::phase::built;
  tweenToPlayerNow(*scene);
  EXPECT_EQ(scene->gamePhase, rules::phase::aiming);

  // A creature still shown goes first.
  auto stand = initializeObject(*scene, "OLLY_STAND", 300, 300, false);
  scene->player = scene->makeGameObject(stand);
  GameObjectId player = scene->player;
  scene->gamePhase = rules::phase::built;
  tweenToPlayer(*scene, 1000);
  EXPECT_FALSE(scene->player);
  EXPECT_TRUE(scene->object(player)->wasRemoved);
  EXPECT_TRUE(stand->isRemoved());
}

// A visit's timers, transitions and frame listeners end with it: the tour
// and the pan in progress, and anything else the visit started, never run
// into the torn-down level while the scene waits to be entered again.
TEST_F(Camera, NothingOfAVisitRunsAfterItsLevelIsTornDown) {
  struct Case {
    const char* fixture;
    bool pan;  // a pan to the start point under way (else the opening tour)
  } cases[] = {{"display_tour.tmx", false}, {"display_showcase.tmx", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    ASSERT_TRUE(open(c.fixture));
    if (c.pan) {
      runMs(500);
      scene->gamePhase = rules::phase::built;
      putView(-200, -50);
      tweenToPlayer(*scene, 1000);
      engine->runtime().runFrame();
      ASSERT_EQ(scene->gamePhase, rules::phase::panToStart);
    }
    int timerRuns = 0, listenerRuns = 0;
    bool transitionDone = false;
    auto& rt = engine->runtime();
    rt.addTimer(300, [&] { ++timerRuns; }, 0, scene->owner);
    rt.addFrameListener([&] { ++listenerRuns; }, scene->owner);
    rt.addTransition(scene->gameGroup, {.time = 600, .onComplete = [&] { transitionDone = true; }, .owner = scene->owner});
    // The level leaves for another scene (torn down once it has left) and
    // stays registered, unentered.
    engine->scenes().gotoScene("blank");
    runMs(200);
    ASSERT_EQ(engine->scenes().currentName(), "blank");
    int timerRunsThen = timerRuns, listenerRunsThen = listenerRuns;
    runMs(3000);
    EXPECT_EQ(timerRuns, timerRunsThen);
    EXPECT_EQ(listenerRuns, listenerRunsThen);
    EXPECT_FALSE(transitionDone);
    engine->scenes().removeAll();
    scene = nullptr;
  }
}

// The record outlives its map: the start points and the tour's stops, which
// are objects of the map, go with it.
TEST_F(Camera, ATornDownLevelKeepsNoObjectOfItsMap) {
  ASSERT_TRUE(open("display_tour.tmx"));
  ASSERT_TRUE(scene->cameraObjects);
  ASSERT_FALSE(scene->playerStartObjects.empty());
  engine->scenes().gotoScene("blank");
  runMs(200);
  ASSERT_EQ(engine->scenes().currentName(), "blank");
  EXPECT_FALSE(scene->map);
  EXPECT_FALSE(scene->cameraObjects);
  EXPECT_TRUE(scene->playerStartObjects.empty());
  engine->scenes().removeAll();
  scene = nullptr;
}

TEST_F(Camera, TheFlightCameraStaysThreeEighthsOfTheScreenAheadOfTheCreature) {
  ASSERT_TRUE(open("display_showcase.tmx"));
  EXPECT_EQ(scene->coordinateTos.midCakeX, 700);
  EXPECT_EQ(scene->coordinateTos.midCakeY, 400);
  auto creature = initializeObject(*scene, "OLLY_STAND", 1200, 600, false);
  scene->player = scene->makeGameObject(creature);
  auto camera = platform::RectShape::create(1, 1);
  scene->objectGroup()->insert(camera);
  scene->playerCamera = camera;
  const double s = kFill;

  // Cakes far to the left and above: the camera leans toward them as far as
  // it may.
  scene->coordinateTos.midCakeX = -5000;
  scene->coordinateTos.midCakeY = -5000;
  for (int i = 0; i < 40; ++i) updateZoomAndCamera(*scene);
  EXPECT_DOUBLE_EQ(camera->x(), 1200 * s - 0.375 * 960);
  EXPECT_DOUBLE_EQ(camera->y(), 600 * s - 0.375 * 640);

  // Cakes near: it settles on the scaled midpoint.
  scene->coordinateTos.midCakeX = 1000;
  scene->coordinateTos.midCakeY = 500;
  for (int i = 0; i < 200; ++i) updateZoomAndCamera(*scene);
  EXPECT_NEAR(camera->x(), 1100 * s, 1e-6);
  EXPECT_NEAR(camera->y(), 550 * s, 1e-6);
}

TEST_F(Camera, TheSkyShowsTheSliceOfTheMapSizedGradientInView) {
  ASSERT_TRUE(open("display_showcase.tmx"));  // black at the top, white at the bottom
  platform::RectShape& sky = *scene->sky.get();
  struct Case {
    const char* direction;
    double viewX, viewY;
    double from, to;  // grey levels 0-1
  };
  const Case cases[] = {
      {"down", 0, 0, 0, 640.0 / 768},                // top edge
      {"down", 0, -64, 64.0 / 768, 704.0 / 768},     // between
      {"down", 0, -128, 128.0 / 768, 1},             // bottom edge
      {"down", 0, -400, 128.0 / 768, 1},             // past the bottom: held
      {"down", 0, 50, 0, 640.0 / 768},               // above the top: held
      {"right", -288, 0, 288.0 / 1536, 1248.0 / 1536},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.direction) + " " + std::to_string(c.viewY));
    scene->skyGradientDirection = c.direction;
    putView(c.viewX, c.viewY);
    updateSkyGradient(*scene);
    EXPECT_TRUE(sky.style.hasGradient);
    EXPECT_EQ(sky.style.gradientHorizontal, std::string(c.direction) == "right");
    EXPECT_NEAR(sky.style.gradientFrom.r, c.from, 1e-9);
    EXPECT_NEAR(sky.style.gradientFrom.b, c.from, 1e-9);
    EXPECT_NEAR(sky.style.gradientTo.g, c.to, 1e-9);
  }
  // Every live frame recolours it.
  scene->skyGradientDirection = "down";
  scene->skyEndR = 0;
  engine->runtime().runFrame();
  EXPECT_EQ(sky.style.gradientFrom.r, 0);
  EXPECT_EQ(sky.style.gradientTo.r, 0);
  EXPECT_GT(sky.style.gradientTo.g, 0.8);
}

}  // namespace
}  // namespace glorp::level::test

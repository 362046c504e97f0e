// The sky behind the map: one gradient the size of the map, of which the
// screen shows the slice in view.

#include "level/view/Sky.h"

#include "level/record/LevelScene.h"
#include "level/rules/Camera.h"
#include "platform/engine/Engine.h"

namespace glorp::level {

void makeSky(LevelScene& scene) {
  platform::Group* group = scene.gameGroup.get();
  if (!group) return;
  double originX = scene.engine.stage().screenOriginX();
  double originY = scene.engine.stage().screenOriginY();
  auto sky = platform::RectShape::create(scene.screenWidth, scene.screenHeight);
  sky->name = "sky";
  group->insert(sky);
  // Set before the position, so that the origin given next places the top left corner and not the
  // centre.
  sky->setReferencePoint(platform::RefPoint::TopLeft);
  sky->setPosition(originX, originY);
  // Must be stored before the gradient call, which finds the rectangle through the scene. The
  // clamping of view targets reads its position too.
  scene.sky = sky;
  updateSkyGradient(scene);
}

void updateSkyGradient(LevelScene& scene) {
  platform::RectShape* sky = scene.sky.get();
  if (!sky) return;
  const platform::Group* world = scene.visual.get();
  // Any direction other than "right" gives a vertical gradient, measured by map height and the
  // view's y.
  bool right = scene.skyGradientDirection == "right";
  double mapSize = right ? scene.mapWidth : scene.mapHeight;
  rules::SkyColour start{static_cast<double>(scene.skyStartR), static_cast<double>(scene.skyStartG),
                         static_cast<double>(scene.skyStartB)};
  rules::SkyColour end{static_cast<double>(scene.skyEndR), static_cast<double>(scene.skyEndG),
                       static_cast<double>(scene.skyEndB)};
  // A map without a size shows the whole gradient from start to end, which also avoids slicing by
  // zero.
  rules::SkySlice slice{.a = 0, .b = 1};
  if (mapSize > 0) {
    double view = world ? (right ? world->x() : world->y()) : 0;
    slice = rules::skyGradientSlice(view, mapSize, right ? scene.screenWidth : scene.screenHeight);
  }
  rules::SkyColour first = rules::mixSkyColour(start, end, slice.a);
  rules::SkyColour second = rules::mixSkyColour(start, end, slice.b);
  // Scene colours run from 0 to 255 and the platform takes 0 to 1, so 51 becomes 0.2.
  auto colour = [](const rules::SkyColour& c) { return platform::Color{c.r / 255, c.g / 255, c.b / 255, 1}; };
  sky->style.hasFill = true;
  sky->style.fill = colour(first);
  sky->style.hasGradient = true;
  sky->style.gradientFrom = colour(first);
  sky->style.gradientTo = colour(second);
  sky->style.gradientHorizontal = right;
}

}  // namespace glorp::level

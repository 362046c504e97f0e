// Stage 2, step 9: AI rails, invisible static boxes that only AI objects
// touch (collision category 2), never the creature or the bodies.

#include "level/build/Rails.h"

#include "level/build/Factories.h"
#include "level/build/LevelBuild.h"
#include "level/record/LevelScene.h"
#include "platform/physics/PhysicsWorld.h"
#include "tilemap/Object.h"

namespace glorp::level {

namespace {
// The picture only gives the rail an image to carry its body; the alpha of 0 below hides it.
constexpr const char* kRailPicture = "spacer";
// Two bodies touch only when each one's category is in the other's mask, so the creature's 1 and 1
// never meet these 2 and 2.
constexpr platform::Filter kRailFilter{.categoryBits = 2, .maskBits = 2};
}  // namespace

bool buildAIRails(LevelScene& scene) {
  for (tilemap::Object* o : objectsOfKind(scene, "AIRail")) {
    const double width = o->numberField("width").value_or(0), height = o->numberField("height").value_or(0);
    ResizeableImage made = makeResizeableObject(scene, width, height, kRailPicture, "up");
    if (!made.image) continue;
    platform::ImageObject& image = *made.image;
    image.setAlpha(0);
    // The map gives the top left corner, but the image is placed by its middle: x 100 with width
    // 40 puts it at 120.
    image.setPosition(o->numberField("x").value_or(0) + width / 2, o->numberField("y").value_or(0) + height / 2);

    GameObjectId id = scene.makeGameObject(made.image);
    GameObject& rail = *scene.object(id);
    rail.flipRotate = made.flipRotate;
    // These values repeat those given to addBody below, so change both together. The size comes
    // from the image as made, not from the map's numbers.
    rail.physics = PhysicsParams{
        .density = 1, .friction = 0, .bounce = 0, .width = image.width, .height = image.height, .filter = kRailFilter};
    rail.isStatic = true;
    rail.body =
        scene.physics.addBody(image, platform::BodyDef{.type = platform::BodyType::Static,
                                                       .shapes = {platform::ShapeDef::rect(image.width, image.height)},
                                                       .density = 1,
                                                       .friction = 0,
                                                       .bounce = 0,
                                                       .filter = kRailFilter});
    scene.gameObjects.push_back(id);
  }
  return true;
}

}  // namespace glorp::level

// Decorative Sprites: an animated sprite, a stretched image or a colour
// rectangle without a body, optionally shown only while aiming or shown or
// hidden by a Button.

#include "level/build/DecorativeSprites.h"

#include <cstdio>

#include "level/build/Factories.h"
#include "level/build/LevelBuild.h"
#include "level/build/LevelResources.h"
#include "level/build/Sprites.h"
#include "level/record/LevelScene.h"
#include "platform/engine/Engine.h"
#include "tilemap/Object.h"

namespace glorp::level {

namespace {

// The turn and mirror of an animated sprite by flipRotate (its size stays).
void orientSprite(platform::DisplayObject& sprite, const std::string& flipRotate) {
  // Degrees of turn, then the scale factors; -1 mirrors along that axis and 1 leaves it alone.
  struct Turn {
    const char* name;
    double rotation, xScale, yScale;
  };
  static constexpr Turn kTurns[] = {{"right", 90, 1, 1},      {"rightFlip", 90, 1, -1}, {"down", 180, 1, 1},
                                    {"downFlip", 180, -1, 1}, {"left", -90, 1, 1},      {"leftFlip", -90, 1, -1},
                                    {"upFlip", 0, -1, 1}};
  // A name outside the table, such as "up" or an empty one, leaves the sprite as it was made.
  for (const auto& t : kTurns) {
    if (flipRotate == t.name) {
      sprite.setRotation(t.rotation);
      sprite.setScale(t.xScale, t.yScale);
      return;
    }
  }
}

platform::Color colourOf(const Rgb& c) { return platform::Color::rgb255(c.r, c.g, c.b); }

// A zone name's text ("" for an empty text; a number reads in its text form).
std::string zoneNameText(const platform::Value& v) { return platform::toDisplayText(v); }

// What makeDisplay hands back to buildSprites, which then places it and makes its game object.
struct Made {
  std::shared_ptr<platform::DisplayObject> display;
  std::string flipRotate{};  // images only
  // Set only for displays that came from initializeObject; the cast to SpriteObject in
  // buildSprites depends on it.
  bool animated = false;
};

// The display of one Sprite, or nothing after reporting its error.
std::optional<Made> makeDisplay(LevelScene& scene, const tilemap::Object& object, const std::string& flipRotate,
                                double width, double height) {
  const std::string position = objectPositionText(object);
  const platform::Value& spriteFile = object.field("spriteFile");
  const platform::Value& resizeableFile = object.field("resizeableFile");
  const platform::Value& color = object.field("color");
  // The first field present decides: spriteFile, then resizeableFile, then color. A bad value in
  // the chosen field fails the build and does not fall through to the next one.
  if (!spriteFile.is_null()) {
    auto name = platform::asText(spriteFile);
    const platform::System* system = &scene.engine.system();
    if (!name || !system || !system->resourceExists("sprites/" + *name + ".xml")) {
      scene.errorOut("bad_spriteFile_location", platform::Value(position), spriteFile);
      return std::nullopt;
    }
    // A set already in objectSpriteSets is not loaded again, so many Sprites can share one file.
    if (!scene.objectSpriteSets.count(*name) && !loadSprite(scene, *name, *name)) return std::nullopt;
    // Made at 0, 0 and without a body; buildSprites moves it to its real place afterwards.
    auto sprite = initializeObject(scene, *name, 0, 0, false);
    if (!sprite) return std::nullopt;
    orientSprite(*sprite, flipRotate);
    return Made{.display = sprite, .animated = true};
  }
  if (!resizeableFile.is_null()) {
    if (!levelImageExists(scene, "resizeables/", resizeableFile)) {
      scene.errorOut("bad_resizeableFile_location", platform::Value(position), resizeableFile);
      return std::nullopt;
    }
    // The text is dereferenced unchecked here, so this line relies on levelImageExists having
    // accepted the value first.
    ResizeableImage made = makeResizeableObject(scene, width, height, *platform::asText(resizeableFile), flipRotate);
    return Made{.display = made.image, .flipRotate = made.flipRotate};
  }
  if (!color.is_null()) {
    auto from = parseColour(color);
    if (!from) {
      scene.errorOut("bad_color_location", platform::Value(position), color);
      return std::nullopt;
    }
    auto rect = platform::RectShape::create(width, height);
    rect->style.fill = colourOf(*from);
    const platform::Value& right = object.field("colorRight");
    const platform::Value& bottom = object.field("colorBottom");
    // colorRight wins when both are given. The pointer also remembers which field was chosen, and
    // the comparisons with &right below use that for the error name and the gradient's direction.
    // With neither field the rectangle keeps its plain fill.
    const platform::Value* second = !right.is_null() ? &right : !bottom.is_null() ? &bottom : nullptr;
    if (second) {
      auto to = parseColour(*second);
      if (!to) {
        scene.errorOut(second == &right ? "bad_colorRight_location" : "bad_colorBottom_location",
                       platform::Value(position), *second);
        return std::nullopt;
      }
      rect->style.hasGradient = true;
      rect->style.gradientFrom = colourOf(*from);
      rect->style.gradientTo = colourOf(*to);
      // colorRight makes the gradient run across the rectangle, colorBottom makes it run down.
      rect->style.gradientHorizontal = second == &right;
    }
    // A bare RectShape belongs to no group yet, so it is put into the object layer here.
    if (platform::Group* group = scene.objectGroup()) group->insert(rect);
    return Made{.display = rect};
  }
  scene.errorOut("bad_spriteFile_location", platform::Value(position), platform::Value(""));
  return std::nullopt;
}

}  // namespace

// Makes the Sprites in the order objectsOfKind gives them and stops at the first error. Those
// controlled by a zone name are added to buttonZones, so this has to run before buildButtons
// checks the names.
bool buildSprites(LevelScene& scene) {
  platform::Group* group = scene.objectGroup();
  // Counted before any Sprite joins the layer. With 5 children buttonDepth is 5 and buildButtons
  // inserts at 4, which keeps the Buttons behind all the Sprites.
  scene.buttonDepth = group ? group->numChildren() : 0;
  for (tilemap::Object* object : objectsOfKind(scene, "Sprite")) {
    const platform::Value& flipValue = object->field("flipRotate");
    std::string flipRotate = platform::asText(flipValue).value_or("");
    double x = object->numberField("x").value_or(0);
    double y = object->numberField("y").value_or(0);
    double width = object->numberField("width").value_or(0);
    double height = object->numberField("height").value_or(0);
    auto made = makeDisplay(scene, *object, flipRotate, width, height);
    if (!made) return false;
    platform::DisplayObject& display = *made->display;
    display.name = "Sprite";
    // Each Sprite goes in front of those before it, so later ones cover earlier ones.
    if (group) group->toFront(&display);
    // From top-left corner to centre: y 60 with height 20 gives 70. A missing size counts as 0,
    // which puts the centre on x, y itself.
    display.setPosition(x + width / 2, y + height / 2);

    GameObjectId id = scene.makeGameObject(made->display);
    GameObject* rec = scene.object(id);
    rec->flipRotate = made->flipRotate;
    scene.gameObjects.push_back(id);

    // An animated sprite with a delay starts once the delay has passed, when
    // it is still there.
    auto delay = object->numberField("delay");
    // Images and rectangles have nothing to play, so their delay is ignored, as is one of zero or
    // less.
    if (made->animated && delay && *delay > 0) {
      auto* sprite = static_cast<platform::SpriteObject*>(made->display.get());
      sprite->pause();
      // The timer holds a reference that can come back empty, not the bare pointer, because the
      // sprite may be removed before the delay ends.
      platform::Ref<platform::SpriteObject> later = sprite->ref<platform::SpriteObject>();
      platform::Runtime* runtime = &scene.engine.runtime();
      runtime->addTimer(
          static_cast<platform::TimeMs>(*delay),
          [later, runtime] {
            // The clock is read when the timer fires, so the animation starts from that moment and
            // not from the build.
            if (auto* s = later.get()) s->play(runtime->now());
          },
          1, scene.owner);
    }

    const platform::Value& showWhen = object->field("showWhen");
    const platform::Value& showZone = object->field("showZoneName");
    const platform::Value& hideZone = object->field("hideZoneName");
    // showWhen shuts out the zone names: when it is present with a value other than "preview", the
    // Sprite is simply always shown and no Button is tied to it.
    if (!showWhen.is_null()) {
      if (platform::asText(showWhen) == "preview") rec->showInPreviewOnly = true;
    } else if (!showZone.is_null() || !hideZone.is_null()) {
      // With both names given, showZoneName is used and hideZoneName is ignored.
      bool show = !showZone.is_null();
      std::string name = zoneNameText(show ? showZone : hideZone);
      if (name.empty()) {
        scene.errorOut("empty_zoneName", platform::Value(objectPositionText(*object)));
        return false;
      }
      rec->zoneName = name;
      rec->actionOnButton = show ? "show" : "hide";
      // A Sprite to be shown starts invisible, while one to be hidden stays visible until its
      // Button acts.
      if (show) display.setAlpha(0);
      // From here on the name needs a Button, or buildButtons fails the level.
      scene.buttonZones.push_back(id);
    }
  }
  return true;
}

}  // namespace glorp::level

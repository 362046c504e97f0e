// In-map text boxes: one text of the level's font and colour per Text
// object, with its three texts for aiming, holding and flight.

#include "level/build/Texts.h"

#include "level/build/LevelBuild.h"
#include "level/record/LevelScene.h"
#include "tilemap/Object.h"

namespace glorp::level {

namespace {

constexpr double kTextSize = 32;

// A text property: its text form, the empty text when absent.
std::string textProperty(const tilemap::Object& object, std::string_view name) {
  const platform::Value& v = object.field(name);
  return v.is_null() ? std::string() : platform::toDisplayText(v);
}

// Anchors the box at its top-left corner and puts that corner at p.
void placeTopLeft(platform::TextObject& box, platform::Point p) {
  platform::Bounds b = box.localBounds();
  box.setReferencePointLocal({b.xMin, b.yMin});
  box.setPosition(p.x, p.y);
}

}  // namespace

void setInMapText(platform::TextObject& box, std::string text) {
  platform::Bounds b = box.localBounds();
  platform::Point corner = box.localTransform().apply({b.xMin, b.yMin});
  box.setText(std::move(text));
  placeTopLeft(box, corner);
}

bool buildTexts(LevelScene& scene) {
  for (tilemap::Object* object : objectsOfKind(scene, "Text")) {
    double width = object->numberField("width").value_or(0);
    std::string preview = textProperty(*object, "previewText");
    auto text = platform::TextObject::create(preview, scene.fontName, kTextSize, width);
    text->name = "Text";
    text->color = platform::Color::rgb255(scene.textColorR, scene.textColorG, scene.textColorB);
    if (platform::Group* group = scene.objectGroup()) group->insert(text);
    placeTopLeft(*text, {object->numberField("x").value_or(0), object->numberField("y").value_or(0)});

    GameObjectId id = scene.makeGameObject(text);
    GameObject* rec = scene.object(id);
    rec->isText = true;
    rec->previewText = preview;
    rec->flingText = textProperty(*object, "flingText");
    rec->guideText = textProperty(*object, "guideText");
    scene.gameObjects.push_back(id);
  }
  return true;
}

}  // namespace glorp::level

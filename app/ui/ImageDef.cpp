/*
 * Makes pictures placed by their top-left corner; the overload with a parent builds on the other
 * one and returns the inserted picture for further changes.
 */
#include "app/ui/ImageDef.h"

namespace glorp::ui {

std::shared_ptr<platform::ImageObject> topLeftImage(const ImageDef& def) {
  auto img = platform::ImageObject::create(def.file, def.width, def.height);
  img->setReferencePoint(platform::RefPoint::TopLeft);
  img->setPosition(def.left, def.top);
  img->setAlpha(def.alpha);
  img->name = def.name;
  return img;
}

std::shared_ptr<platform::ImageObject> topLeftImage(platform::Group& parent, const ImageDef& def) {
  auto img = topLeftImage(def);
  parent.insert(img);
  return img;
}

}  // namespace glorp::ui

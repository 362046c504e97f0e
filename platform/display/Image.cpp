/*
 * Builds a picture object from a path and a drawn size without opening the file; the bounds reach
 * half that size either side of the origin.
 */
#include "platform/display/Image.h"

#include <memory>
#include <string>
#include <utility>

namespace platform {

std::shared_ptr<ImageObject> ImageObject::create(std::string path, double width, double height) {
  auto i = std::shared_ptr<ImageObject>(new ImageObject());
  i->path = std::move(path);
  i->width = width;
  i->height = height;
  return i;
}
Bounds ImageObject::localBounds() const { return {-width / 2, -height / 2, width / 2, height / 2}; }

}  // namespace platform

#pragma once
// Pictures drawn from a file.

#include "platform/display/DisplayObject.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {

// A picture from the resource root (or an absolute path that the game has
// already resolved), drawn at a given size centred on its local origin.
class ImageObject : public DisplayObject {
 public:
  static std::shared_ptr<ImageObject> create(std::string path, double width, double height);
  std::string path;
  double width = 0, height = 0;
  Color tint{1, 1, 1, 1};
  // Source rectangle in the picture's pixels; empty means the whole picture.
  std::optional<Bounds> source;
  Bounds localBounds() const override;

 protected:
  ImageObject() : DisplayObject(ObjectKind::Image) {}
};

}  // namespace platform

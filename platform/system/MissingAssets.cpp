/*
 * Keeps two process-wide callbacks in function-local statics, which are built on first use, and
 * passes reports on to them; while a callback is empty, its reports do nothing.
 */
#include "platform/system/MissingAssets.h"

namespace platform {

namespace {
MissingAssetHandler& handler() {
  static MissingAssetHandler h;
  return h;
}
ImageSizeHandler& sizeHandler() {
  static ImageSizeHandler h;
  return h;
}
}  // namespace

void setImageSizeHandler(ImageSizeHandler h) { sizeHandler() = std::move(h); }

// True while a non-empty handler is installed; reportImageSize makes the same test itself.
bool imageSizeWatched() { return static_cast<bool>(sizeHandler()); }

void reportImageSize(const std::string& path, double drawnWidth, double drawnHeight, int width, int height) {
  if (sizeHandler()) sizeHandler()(path, drawnWidth, drawnHeight, width, height);
}

void setMissingAssetHandler(MissingAssetHandler h) { handler() = std::move(h); }

void reportMissingAsset(const std::string& name) {
  if (handler()) handler()(name);
}

}  // namespace platform

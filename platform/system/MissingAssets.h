#pragma once
// One place where every failed lookup of a game asset (a picture, a frame
// file, a sound) is reported, so a strict test run can fail on any of them.

#include <functional>
#include <string>

namespace platform {

using MissingAssetHandler = std::function<void(const std::string& name)>;

// Installs the handler (an empty one turns reporting off). Process-wide: the
// game runs one engine at a time.
void setMissingAssetHandler(MissingAssetHandler h);
// Called by the module that could not find the asset.
void reportMissingAsset(const std::string& name);

// Told when a picture is drawn at a size other than its own: the object's box
// (content points) against the file's pixels. Sprite frames and pictures drawn
// through a source rectangle are not reported. Process-wide, like the above.
using ImageSizeHandler =
    std::function<void(const std::string& path, double drawnWidth, double drawnHeight, int width, int height)>;
void setImageSizeHandler(ImageSizeHandler h);
bool imageSizeWatched();
void reportImageSize(const std::string& path, double drawnWidth, double drawnHeight, int width, int height);

}  // namespace platform

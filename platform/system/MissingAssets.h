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

}  // namespace platform

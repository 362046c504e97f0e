#include "platform/system/MissingAssets.h"

namespace platform {

namespace {
MissingAssetHandler& handler() {
  static MissingAssetHandler h;
  return h;
}
}  // namespace

void setMissingAssetHandler(MissingAssetHandler h) { handler() = std::move(h); }

void reportMissingAsset(const std::string& name) {
  if (handler()) handler()(name);
}

}  // namespace platform

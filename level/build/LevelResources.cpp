#include "level/build/LevelResources.h"

#include <fstream>

#include "app/GameServices.h"
#include "app/SoundBank.h"
#include "level/record/LevelScene.h"
#include "platform/engine/Engine.h"
#include "platform/system/Log.h"

namespace glorp::level {

bool levelImageExists(const LevelScene& scene, const std::string& folder, const platform::Value& name) {
  auto text = platform::asText(name);
  if (!text || text->empty()) return false;
  const platform::System& system = scene.engine.system();
  auto path = system.resourcePath(folder + *text + ".png");
  if (!path) {
    platform::log("level", std::string("picture name refused: ") + folder + text->c_str() + ".png");
    return false;
  }
  std::error_code ec;
  if (!std::filesystem::is_regular_file(*path, ec)) return false;
  if (system.info().name == "Android") return true;
  std::ifstream in(*path, std::ios::binary);
  return in.good();
}

bool levelSoundLoads(LevelScene& scene, const platform::Value& name) {
  auto text = platform::asText(name);
  if (!text || !SoundBank::fileSafeName(*text)) return false;
  SoundBank& bank = scene.services.sounds();
  bank.loadSound(*text);
  return bank.getSound(*text).has_value();
}

}  // namespace glorp::level

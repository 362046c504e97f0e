/*
 * Answers whether the pictures and sounds a level names can be had; a name that is not a text
 * counts as missing. Picture answers, found or not, are remembered in the scene by full file name,
 * while sounds go through the bank on every ask.
 */
#include "level/build/LevelResources.h"

#include <fstream>

#include "app/GameServices.h"
#include "app/SoundBank.h"
#include "level/record/LevelScene.h"
#include "platform/engine/Engine.h"
#include "platform/system/Log.h"

namespace glorp::level {

namespace {

bool pictureFileExists(const platform::System& system, const std::string& folder, const std::string& name) {
  auto path = system.resourcePath(folder + name + ".png");
  if (!path) {
    platform::log("level", std::string("picture name refused: ") + folder + name.c_str() + ".png");
    return false;
  }
  // The error code keeps a failed query of the disk from throwing; the picture then simply counts
  // as missing.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(*path, ec)) return false;
  if (system.info().name == "Android") return true;
  std::ifstream in(*path, std::ios::binary);
  return in.good();
}

}  // namespace

bool levelImageExists(LevelScene& scene, const std::string& folder, const platform::Value& name) {
  auto text = platform::asText(name);
  if (!text || text->empty()) return false;
  std::string file = folder + *text + ".png";
  if (auto known = scene.picturesFound.find(file); known != scene.picturesFound.end()) return known->second;
  const bool found = pictureFileExists(scene.engine.system(), folder, *text);
  scene.picturesFound.emplace(std::move(file), found);
  return found;
}

bool levelSoundLoads(LevelScene& scene, const platform::Value& name) {
  auto text = platform::asText(name);
  // The name rule comes first, so a name such as "a/b" never reaches loadSound.
  if (!text || !SoundBank::fileSafeName(*text)) return false;
  SoundBank& bank = scene.services.sounds();
  bank.loadSound(*text);
  return bank.getSound(*text).has_value();
}

}  // namespace glorp::level

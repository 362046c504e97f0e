/*
 * Checks the sound names of a level object and stores them in its record, with one looping
 * sustainer per untilHitSound name held in the scene and counted by its holders.
 */
#include "level/build/ObjectSounds.h"

#include "app/GameServices.h"
#include "level/build/LevelResources.h"

namespace glorp::level {

bool takeUntilHitSound(LevelScene& scene, GameObject& object, const std::string& kind,
                       const std::string& positionText, const platform::Value& name) {
  auto text = platform::asText(name);
  if (text) {
    // A second object of the same name starts no second loop: two holders give a count of 2 and
    // one sound.
    if (auto held = scene.soundSustainers.find(*text); held != scene.soundSustainers.end()) {
      ++held->second.count;
      object.untilHitSound = *text;
      return true;
    }
    if (text->empty()) {
      scene.errorOut(kind + "_blank_untilHitSound", platform::Value(positionText));
      return false;
    }
  }
  if (!text || !levelSoundLoads(scene, name)) {
    scene.errorOut(kind + "_bad_untilHitSound", platform::Value(positionText), name);
    return false;
  }
  // With sound off no sustainer is stored, so the next object of that name goes through the load
  // check again.
  if (scene.options.isSoundOn) {
    platform::Playback loop;
    if (auto sound = scene.services.sounds().getSound(*text))
      loop = scene.services.audio().play(*sound, platform::PlayDef{.loops = -1});
    scene.soundSustainers[*text] = SoundSustainer{.sound = loop, .count = 1};
  }
  object.untilHitSound = *text;
  return true;
}

bool takeHitSound(LevelScene& scene, GameObject& object, const std::string& kind, const std::string& positionText,
                  const platform::Value& name) {
  if (!levelSoundLoads(scene, name)) {
    scene.errorOut(kind + "_bad_hitSound", platform::Value(positionText), name);
    return false;
  }
  // Needs no test, because levelSoundLoads has already refused a name that is not a text.
  object.hitSound = *platform::asText(name);
  return true;
}

}  // namespace glorp::level

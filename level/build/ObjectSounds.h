#pragma once
// The sounds a level object names (untilHitSound, hitSound): checked through
// the sound bank as the build reads them, and the looping sound of an
// untilHitSound shared by every object that names it (soundSustainers).
// Errors are "<kind>_blank_untilHitSound", "<kind>_bad_untilHitSound" and
// "<kind>_bad_hitSound" with a = the object's position text and b = the name.

#include <string>

#include "level/record/LevelScene.h"
#include "platform/codec/Value.h"

namespace glorp::level {

// The object's untilHitSound: when a sustainer of that name exists it gains a
// holder (nothing else is tested); otherwise the name must be a non-empty
// text that loads, and with sound on a new sustainer starts its endless loop
// with one holder. Sets object.untilHitSound whenever the check passes.
// False after reporting the kind's error.
bool takeUntilHitSound(LevelScene& scene, GameObject& object, const std::string& kind,
                       const std::string& positionText, const platform::Value& name);

// The object's hitSound: a name the bank loads. False after reporting
// "<kind>_bad_hitSound".
bool takeHitSound(LevelScene& scene, GameObject& object, const std::string& kind, const std::string& positionText,
                  const platform::Value& name);

}  // namespace glorp::level

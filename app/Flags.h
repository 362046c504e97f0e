#pragma once
// The flags: values that scenes hand to each other within one run
// (currentWorld, currentLevel, incrementLevel, ...). Lost when the program
// ends. Also the level count of a world and the level-loaded state.

#include <map>
#include <string>
#include <string_view>

#include "platform/codec/Value.h"

namespace glorp {

class Flags {
 public:
  // The flag's value, or null when it is not set.
  platform::Value get(std::string_view key) const;
  // Sets the flag; null clears it.
  void set(std::string_view key, platform::Value value);
  size_t size() const { return values_.size(); }

 private:
  std::map<std::string, platform::Value, std::less<>> values_;
};

// --- The running game's flags and run state.
platform::Value getFlag(std::string_view key);
void setFlag(std::string_view key, platform::Value value);
// Levels in a world: 9, in every world (community world 0 included).
int getNumLevels();
// Whether the level scene is loaded: set from its will-enter until its map
// has been destroyed after its exit.
void setLevelLoaded(bool loaded);
bool getLevelLoaded();

}  // namespace glorp

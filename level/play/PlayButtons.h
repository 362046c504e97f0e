#pragma once
// A Button press, called by the contact triggers (PlayContacts.h) and so
// possibly inside the physics step.

namespace glorp::level {

struct GameObject;
struct LevelScene;

// A Button pressed (by the creature or any other body): its sound, its
// pressed image, every zone and object of its name acted on once (the entry
// leaves buttonZones), and the tiles under removing ButtonZones destroyed
// 1 ms later.
void pressButton(LevelScene& level, GameObject& button);

}  // namespace glorp::level

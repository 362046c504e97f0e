#pragma once
// The level's one listener of touches on the screen (touches a HUD control
// or button takes never reach it). By phase it skips the pan to the start
// point, dismisses the tutorial picture, pans the map with one finger (with
// a glide after the lift), holds the pan while two fingers are down, picks
// up a waiting creature, drags it and on release puts it back or launches it.
// In flight every touch goes to the boost tap.
//
// The finger that picked the creature up is the one that drags and flicks
// it: other fingers neither move nor release it.

#include "platform/display/Display.h"

namespace glorp::level {

struct LevelScene;

// Called for every touch event the HUD did not take; answers true (the touch
// is the level's). The event is transient.
bool onScreenTouch(LevelScene& level, const platform::TouchEvent& event);

}  // namespace glorp::level

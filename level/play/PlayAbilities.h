#pragma once
// Readying each toss and starting each flight (startGame is in LevelCore.h):
// the start button, the launch's per-toss counters, refunds and boosts, and
// the boost taps in flight.

#include <string_view>

#include "app/ui/Button.h"
#include "platform/display/Display.h"

namespace glorp::level {

struct LevelScene;

// The start button, on "release": back to the start point while aiming;
// ends the toss at once in flight or while settling.
void onStartTouch(LevelScene& level, const ui::ButtonEvent& event);

// At launch, before the force is computed: per-toss achievement counters,
// the tossed creature leaves glorpList (unless redo is armed), refunds, the
// boosts of this toss, the tap images, the powerup bar hidden.
void checkAchievementsPowerupsOnFlightStart(LevelScene& level);

// A touch event in flight (phase 4): an upward or downward kick in the
// boost zone at the lower right.
void doBoostTap(LevelScene& level, const platform::TouchEvent& event);

// A powerup given back: its remaining count rises by 1 (written to
// "inventory_<powerup>" and saved while at most its starting count) and it is
// disarmed.
void givePowerupBack(LevelScene& level, std::string_view powerup);

}  // namespace glorp::level

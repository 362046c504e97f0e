#pragma once
// The in-level powerup shop: a panel that slides in from the right while
// aiming, sells packs of three of each powerup for coins and slides out to
// the left when a tap lands outside it. Its phases: 2 aiming, -1.5 sliding
// in, -2 open, -2.5 sliding out, then 2 again; physics is paused from the
// opening to the end of the slide out. The frame loop steps the slide
// (doPowerupMenuAnimationFrame).

#include <optional>

#include "level/rules/Abilities.h"

namespace glorp::level {

struct LevelScene;

// --- Pure rules.
// One frame of the slide: the panel's next x, or nothing once it has arrived
// (x at most stopAbove). Each frame moves it 100 to the left.
struct ShopSlide {
  static constexpr double inFrom = 979, inStopAbove = 100;
  static constexpr double outStopAbove = -800;
};
std::optional<double> shopSlideStep(double panelX, double stopAbove);

// --- The shop.
// Opens it (phase -1.5) only while aiming, with no finger down, after
// start-up, on a map without "hidePowerups"; otherwise nothing happens.
void showPowerupMenu(LevelScene& level);
// A buy button's release: with enough coins the pack is bought (coins and
// the powerup's stored count saved at once), otherwise "fail" and the
// message "You do not have enough coins". The shop stays open.
void buyPowerupPack(LevelScene& level, rules::Powerup p);
// A close area's release: acts only while the shop is open (phase -2); the
// controls and texts go and the panel slides out (phase -2.5).
void closePowerupMenu(LevelScene& level);
// One frame of the slide in phases -1.5 and -2.5; does nothing while no shop
// panel exists. Called by gameLoop.
void doPowerupMenuAnimationFrame(LevelScene& level);

}  // namespace glorp::level

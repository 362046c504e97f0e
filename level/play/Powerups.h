#pragma once
// The five powerups of a toss: arming one from the HUD's powerup bar while
// aiming, the stock of each (the stored inventory plus the map's extras) and
// the magnet's wider coin circles. The shop that sells them is PowerupShop.h;
// the launch's refunds and the redo's use are PlayAbilities.h, the disarming
// at the end of a toss PlayTossEnd.h.

#include <optional>
#include <string>
#include <string_view>

#include "app/ui/Button.h"
#include "level/rules/Abilities.h"

namespace glorp::level {

struct LevelScene;

// --- Pure rules.
// The powerup of a name ("magnet" ... "redo"), or nothing.
std::optional<rules::Powerup> powerupNamed(std::string_view name);
// "Magnet", "Smash", "Bomb", "Slice", "Redo".
std::string_view powerupDisplayName(rules::Powerup p);
// Coins for a pack of three: 100 magnet, 300 smash, bomb and slice, 1000 redo.
int powerupPackPrice(rules::Powerup p);
// The status text while armed: "Magnet Powerup Activated (2 left)".
std::string powerupStatusText(rules::Powerup p, int remaining);
// A use is written to the setting only when the new count is below the count
// the visit started with (the map's extras are spent first).
bool useWritesSetting(int newCount, int startingCount);

// --- The level's stock.
// True when any of the five powerups is armed.
bool isAnyPowerupActive(const LevelScene& level);
// The usable count of a powerup in this visit (0 when unknown).
int powerupsRemaining(const LevelScene& level, rules::Powerup p);
// Both bar buttons of the powerup show its remaining count (one character).
void showPowerupCount(LevelScene& level, rules::Powerup p);

// --- Arming. The bar's handlers: only a "release" acts, while the phase is
// above 0 and no tutorial picture is up. None left opens the shop; another
// powerup already armed plays "fail"; otherwise one is taken (and saved by
// the rule above), the bar gives way to the status text and the powerup is
// armed for the next toss.
void invokePowerup(LevelScene& level, rules::Powerup p, const ui::ButtonEvent& event);
void invokeMagnetPowerup(LevelScene& level, const ui::ButtonEvent& event);
void invokeSmashPowerup(LevelScene& level, const ui::ButtonEvent& event);
void invokeBombPowerup(LevelScene& level, const ui::ButtonEvent& event);
void invokeSlicePowerup(LevelScene& level, const ui::ButtonEvent& event);
void invokeRedoPowerup(LevelScene& level, const ui::ButtonEvent& event);
// The handler of a bar button of the named powerup (the build gives it to
// both buttons). The level must outlive the button.
ui::ButtonHandler powerupButtonHandler(LevelScene& level, std::string_view powerup);

// The magnet armed: every coin's magnet circle that is not removed gets a new
// body of magnetRadius x 6 (cakes keep theirs). The next toss start puts them
// back (startGame).
void widenCoinMagnets(LevelScene& level);

}  // namespace glorp::level

/*
 * Turns a release on the powerup bar into an armed powerup for the next toss. The build gets its
 * handlers by name, and they all lead to invokePowerup, which checks phase, stock and armed flags
 * before it changes anything. It then lowers the count, saves it if owned stock was used, swaps
 * the bar for the status text and sets the flag. The magnet acts on the level at once; the others
 * just leave their flag set here.
 */
#include "level/play/Powerups.h"

#include "app/GameServices.h"
#include "app/Settings.h"
#include "level/build/Sprites.h"
#include "level/play/PlayAchievements.h"
#include "level/play/PlayCommon.h"
#include "level/play/PlayEffects.h"
#include "level/play/PowerupShop.h"
#include "level/record/LevelCore.h"
#include "level/record/LevelScene.h"
#include "level/rules/Phases.h"
#include "level/rules/Tuning.h"
#include "platform/engine/Engine.h"

#include <string>

namespace glorp::level {

namespace {

using platform::Value;

// The shop builds the same key for a purchase, so both must change together or bought packs would
// be saved where uses are not.
std::string settingsKey(rules::Powerup p) { return "inventory_" + std::string(rules::powerupName(p)); }

// The bar's coloured button of a powerup is entry 2i, its grey one 2i + 1.
size_t barIndex(rules::Powerup p) { return 2 * static_cast<size_t>(p); }

// One powerup is taken for this toss: the count falls and reaches the
// settings only once the map's extras are spent.
void takeOne(LevelScene& level, rules::Powerup p) {
  const std::string name(rules::powerupName(p));
  const int count = --level.powerupsRemaining[name];
  auto start = level.powerupsStarting.find(name);
  // With 2 stored and 1 extra from the map, the count starts at 3. The first use gives 2, which is
  // not below 2, so nothing is written; the second gives 1 and is saved.
  if (useWritesSetting(count, start == level.powerupsStarting.end() ? 0 : start->second)) {
    level.services.settings().store(settingsKey(p), Value(count));
    level.services.settings().save();
  }
}

void showStatus(LevelScene& level, const std::string& text) {
  // Entry 10 follows the ten bar buttons, two for each powerup.
  auto* status = dynamic_cast<platform::TextObject*>(level.powerupString[10].get());
  if (!status) return;
  status->setText(text);
  status->setAlpha(1);
}

}  // namespace

std::optional<rules::Powerup> powerupNamed(std::string_view name) {
  for (rules::Powerup p : rules::powerupOrder)
    if (rules::powerupName(p) == name) return p;
  return std::nullopt;
}

std::string_view powerupDisplayName(rules::Powerup p) {
  switch (p) {
    case rules::Powerup::Magnet: return "Magnet";
    case rules::Powerup::Smash: return "Smash";
    case rules::Powerup::Bomb: return "Bomb";
    case rules::Powerup::Slice: return "Slice";
    case rules::Powerup::Redo: return "Redo";
  }
  // Reached just for a value outside the enum; a new powerup needs its own case above.
  return "";
}

int powerupPackPrice(rules::Powerup p) {
  switch (p) {
    case rules::Powerup::Magnet: return 100;
    case rules::Powerup::Smash:
    case rules::Powerup::Bomb:
    case rules::Powerup::Slice: return 300;
    // The shop panel shows its prices from its own table, which must match these numbers.
    case rules::Powerup::Redo: return 1000;
  }
  return 0;
}

std::string powerupStatusText(rules::Powerup p, int remaining) {
  return std::string(powerupDisplayName(p)) + " Powerup Activated (" + std::to_string(remaining) + " left)";
}

bool useWritesSetting(int newCount, int startingCount) { return newCount < startingCount; }

bool isAnyPowerupActive(const LevelScene& level) {
  for (rules::Powerup p : {rules::Powerup::Redo, rules::Powerup::Magnet, rules::Powerup::Bomb, rules::Powerup::Smash,
                           rules::Powerup::Slice})
    if (play::armed(level, rules::powerupName(p))) return true;
  return false;
}

// Looks the name up without inserting it, so a powerup with no entry reads as 0 and the map is
// left unchanged.
int powerupsRemaining(const LevelScene& level, rules::Powerup p) {
  auto it = level.powerupsRemaining.find(rules::powerupName(p));
  return it == level.powerupsRemaining.end() ? 0 : it->second;
}

void showPowerupCount(LevelScene& level, rules::Powerup p) {
  const std::string label = oneDigitDisplay(powerupsRemaining(level, p));
  // Both buttons are relabelled whichever one is visible, since showPowerups may later swap them
  // as the stock changes.
  for (size_t i : {barIndex(p), barIndex(p) + 1})
    if (auto* button = dynamic_cast<ui::Button*>(level.powerupString[i].get())) button->setText(label);
}

void invokePowerup(LevelScene& level, rules::Powerup p, const ui::ButtonEvent& event) {
  if (event.phase != "release") return;
  if (!rules::isRunning(level.gamePhase) || level.tutorialModal) return;
  // Checked before the armed test, so a powerup with no stock leads to the shop call even while
  // another is armed. showPowerupMenu has its own, stricter conditions and may do nothing.
  if (powerupsRemaining(level, p) <= 0) {
    showPowerupMenu(level);
    return;
  }
  if (isAnyPowerupActive(level)) {
    playLevelSound(level, "fail");
    return;
  }
  // Until the setting holds true, the achievement is shown in place of the button sound.
  if (level.services.settings().retrieve("achievement_use_powerup") != Value(true)) {
    showAchievement(level, "use_powerup");
  } else {
    playLevelSound(level, "powerup_button");
  }
  // Taken before the texts are made, so both show the lowered count: from 3, the status reads "(2
  // left)".
  takeOne(level, p);
  showPowerupCount(level, p);
  // This also hides entry 10, the status text, so showStatus has to come after it.
  hidePowerups(level);
  showStatus(level, powerupStatusText(p, powerupsRemaining(level, p)));
  play::setArmed(level, rules::powerupName(p), true);
  if (p == rules::Powerup::Magnet) {
    // resetMagnets compares this factor with the normal one to decide whether to rebuild the
    // circles. Left unset, the wide circles would last beyond the next startGame.
    level.options.magnetBoostFactor = rules::magnetBoostFactorArmed;
    widenCoinMagnets(level);
  }
}

void invokeMagnetPowerup(LevelScene& level, const ui::ButtonEvent& event) {
  invokePowerup(level, rules::Powerup::Magnet, event);
}
void invokeSmashPowerup(LevelScene& level, const ui::ButtonEvent& event) {
  invokePowerup(level, rules::Powerup::Smash, event);
}
void invokeBombPowerup(LevelScene& level, const ui::ButtonEvent& event) {
  invokePowerup(level, rules::Powerup::Bomb, event);
}
void invokeSlicePowerup(LevelScene& level, const ui::ButtonEvent& event) {
  invokePowerup(level, rules::Powerup::Slice, event);
}
void invokeRedoPowerup(LevelScene& level, const ui::ButtonEvent& event) {
  invokePowerup(level, rules::Powerup::Redo, event);
}

ui::ButtonHandler powerupButtonHandler(LevelScene& level, std::string_view powerup) {
  auto p = powerupNamed(powerup);
  // An unknown name gives an empty handler instead of one that would act on the wrong powerup.
  if (!p) return {};
  return [&level, p = *p](const ui::ButtonEvent& e) { invokePowerup(level, p, e); };
}

void widenCoinMagnets(LevelScene& level) {
  // Worked out from the base radius, not from the current circle, so a repeated call does not
  // widen it further: a base of 10 gives 60 each time.
  const double radius = level.magnetRadius * rules::magnetBoostFactorArmed;
  for (GameObjectId id : level.gameObjects) {
    GameObject* collider = level.objects.live(id);
    if (!collider || !collider->collideObject) continue;
    GameObject* item = level.objects.get(collider->collideObject);
    // A score of 100 marks a coin. Cakes have 200 and collected items have none, so both are
    // skipped.
    if (!item || item->score != 100) continue;
    if (auto* d = collider->display.get())
      collider->body = level.physics.addBody(*d, platform::BodyDef{.type = platform::BodyType::Static,
                                                                   .shapes = {platform::ShapeDef::circle(radius)},
                                                                   .isSensor = true,
                                                                   .filter = {.categoryBits = 1, .maskBits = 1},
                                                                   .isSleepingAllowed = false});
  }
}

}  // namespace glorp::level

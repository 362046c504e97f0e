/*
 * Carries out the player's start button, the bookkeeping of a launch and the boost taps in flight.
 * At a launch the achievement counters are prepared first, then the tossed creature leaves the
 * list, a needless powerup is refunded and the creature's properties are boosted. These steps
 * share the armed flags and glorpProperties in the level record, so their order matters. Boost
 * taps later read their impulses from those same properties.
 */
#include "level/play/PlayAbilities.h"

#include "app/GameServices.h"
#include "app/Settings.h"
#include "level/play/PlayAchievements.h"
#include "level/play/PlayCommon.h"
#include "level/play/PlayEffects.h"
#include "level/play/PlayLoop.h"
#include "level/play/PlayTossEnd.h"
#include "level/play/Powerups.h"
#include "level/record/LevelCore.h"
#include "level/record/LevelScene.h"
#include "level/rules/Abilities.h"
#include "level/rules/Phases.h"
#include "level/view/Camera.h"
#include "platform/display/RemoveAndReset.h"
#include "platform/engine/Engine.h"
#include "tilemap/Map.h"
#include "tilemap/MapView.h"

#include <string>

namespace glorp::level {

namespace {

using platform::Value;

// The per-toss achievements with their counters (worlds 1 to 5).
struct TossCounter {
  // The id is both the achievement's mark and the tail of its settings key, so it must match the
  // stored name exactly. The counter is a pointer to a member, which lets one loop reset them all.
  const char* id;
  AchievementCount counter;
};
constexpr TossCounter kTossCounters[] = {
    {"pop_balloons", &AchievementCounters::popCount},
    {"break_cages", &AchievementCounters::spawnCakeCount},
    {"detonate_explosives", &AchievementCounters::burstCount},
    {"break", &AchievementCounters::breakCount},
    {"enemy_one_toss", &AchievementCounters::enemyOneTossCount},
};
// The marks that a community level sets at every launch, so nothing of play
// is earned there.
constexpr const char* kCommunityMarks[] = {
    "pop_balloons",  "break_cages",   "detonate_explosives", "break",    "cake_one_toss",   "cake_5_one_toss",
    "enemy_one_toss", "cords_over_time", "no_touch",          "float",    "team_up_coins",
};

// Only a stored true counts as earned; "break" is looked up as "achievement_break".
bool earned(const LevelScene& level, const std::string& id) {
  return level.services.settings().retrieve("achievement_" + id) == Value(true);
}

void startTossCounters(LevelScene& level) {
  AchievementCounters& c = level.achievementCounters;
  // World 0 marks everything and returns, so its launches neither touch the counters nor reach the
  // outfit check at the end.
  if (level.worldNum == 0) {
    for (const char* id : kCommunityMarks) c.mark(id);
    return;
  }
  // The marks are refreshed from the settings at each launch, so an achievement earned on an
  // earlier toss is already marked for this one.
  for (const char* id : kCommunityMarks) c.mark(id, earned(level, id));
  for (const TossCounter& t : kTossCounters)
    if (!earned(level, t.id)) c.*t.counter = 0;
  // One counter serves both cake achievements, so it restarts until both are earned. With the
  // first earned and the second not, it still goes back to 0.
  if (!earned(level, "cake_one_toss") || !earned(level, "cake_5_one_toss")) c.cakeOneTossCount = 0;

  // Empty means not loaded yet, which differs from a count of 0. The first launch loads the stored
  // total, and later launches write the running one back: a stored 40 is loaded as 40, and if play
  // has raised it to 43 by the next launch, 43 is saved.
  if (!c.cordTotalCount) {
    if (!earned(level, "cords_over_time"))
      c.cordTotalCount =
          platform::asNumber(level.services.settings().retrieve("achievement_count_cords_over_time")).value_or(0);
  } else {
    level.services.settings().store("achievement_count_cords_over_time", *c.cordTotalCount);
    level.services.settings().save();
  }
  if (!earned(level, "team_up_coins")) {
    std::optional<int> team;
    if (c.teamUpCoinCount) team = static_cast<int>(*c.teamUpCoinCount);
    c.teamUpCoinCount = rules::teamUpCoinCountAtLaunch(team, level.coinCount);
  }
  if (!earned(level, "no_touch")) {
    level.play.noTouchSpan = rules::startFlightSpan(static_cast<double>(play::now(level)), 0);
  }
  if (!earned(level, "float")) level.play.floatSpan.reset();

  const Value outfit = level.services.settings().retrieve("sprite_" + level.glorpName);
  // Counts only when the stored outfit is a non-empty text other than the creature's own name.
  if (auto id = platform::asText(outfit);
      id && !id->empty() && *id != level.glorpName && !earned(level, "use_accessory"))
    showAchievement(level, "use_accessory");
}

void removeAuras(LevelScene& level) {
  platform::removeAndClear(level.playerAuras);
  // Cleared together with the auras, so no frame count is left for an aura that is gone.
  level.play.auraFramesLeft.clear();
}

// The ring that marks a boost tap, fading on top of the object layer.
void boostRing(LevelScene& level, bool filled) {
  platform::Group* layer = level.objectGroup();
  if (!layer) return;
  auto ring = platform::CircleShape::create(17);
  platform::Color colour = platform::Color::rgb255(level.textColorR, level.textColorG, level.textColorB);
  ring->style.hasFill = filled;
  ring->style.fill = colour;
  ring->style.stroke = colour;
  ring->style.strokeWidth = 3;
  rules::Vec2 at = play::creaturePosition(level);
  ring->setPosition(at.x, at.y);
  layer->insert(ring);
  level.fadingObjects.push_back({.object = ring, .rate = 0.03});
}

}  // namespace

void givePowerupBack(LevelScene& level, std::string_view powerup) {
  const std::string name(powerup);
  // A powerup without an entry starts at 0, so its first refund gives 1.
  int count = ++level.powerupsRemaining[name];
  auto start = level.powerupsStarting.find(name);
  // The rule compares the new count with the one the level started with, taken as 0 if there is
  // none, and decides whether the inventory setting is written.
  if (rules::refundWritesSetting(count, start == level.powerupsStarting.end() ? 0 : start->second)) {
    level.services.settings().store("inventory_" + name, Value(count));
    level.services.settings().save();
  }
  // Disarming here also matters to the launch, which reads the armed flags again after a refund.
  play::setArmed(level, name, false);
  // The bar shows the count given back.
  for (rules::Powerup p : rules::powerupOrder)
    if (rules::powerupName(p) == powerup) showPowerupCount(level, p);
}

// While aiming, the button brings the view back to the first start point; in flight or while
// settling, it ends the toss. In other phases a release does nothing.
void onStartTouch(LevelScene& level, const ui::ButtonEvent& event) {
  if (event.phase != "release") return;
  if (level.gamePhase == rules::phase::aiming) {
    if (auto* world = level.visual.get()) world->setPosition(0, 0);
    if (auto* sky = level.sky.get()) {
      rules::Vec2 origin = play::screenOrigin(level);
      sky->setReferencePoint(platform::RefPoint::TopLeft);
      sky->setPosition(origin.x, origin.y);
      // Widens the sky by the margin on both sides: with an origin x of -20 and a screen 480 wide,
      // the width is 480 + 40 = 520.
      sky->width = level.screenWidth - 2 * origin.x;
      sky->height = level.screenHeight - 2 * origin.y;
      if (sky->parent()) sky->parent()->toBack(sky);
    }
    rules::Vec2 p = play::firstStartPoint(level);
    platform::Point c = getClampedSlideToPosition(level, p.x, p.y);
    if (level.map) level.map->view().setPosition(c.x, c.y);
    play::setAlpha(level.startButton, 0);
  } else if (level.gamePhase == rules::phase::flying || level.gamePhase == rules::phase::settling) {
    // Runs 1 ms later, after showEndScreen below has been called. The visit's owner cancels it if
    // the level is torn down first.
    level.engine.runtime().addTimer(
        1, [&level] { collideAllMagnetizedObjects(level); }, 1, level.owner);
    showEndScreen(level);
  }
}

void checkAchievementsPowerupsOnFlightStart(LevelScene& level) {
  startTossCounters(level);

  // The tossed creature leaves the list, unless redo keeps it.
  if (play::armed(level, "redo")) {
    play::setArmed(level, "redo", false);
  } else if (level.glorpIndex >= 0 && static_cast<size_t>(level.glorpIndex) < level.glorpList.size()) {
    // Erasing moves the later creatures down one place: with three in the list and index 1, the
    // old third is now at index 1. An index outside the list removes nothing.
    level.glorpList.erase(level.glorpList.begin() + level.glorpIndex);
  }

  // A powerup armed on a creature that already has its ability comes back.
  if (auto refund = rules::refundedPowerup(level.glorpName, play::armed(level, "smash"), play::armed(level, "slice"),
                                           play::armed(level, "bomb"))) {
    givePowerupBack(level, rules::powerupName(*refund));
    removeAuras(level);
  }

  // Must follow the refund: a smash just given back is no longer armed, so it adds no boost here.
  level.glorpProperties = rules::boostedForLaunch(level.glorpProperties, level.glorpName, play::armed(level, "smash"));

  if (!play::mapFlag(level, "hideUpDownButtons")) {
    play::setAlpha(level.tapUpButton, 1);
    play::setAlpha(level.tapDownButton, 1);
  }
  hidePowerups(level);
}

void doBoostTap(LevelScene& level, const platform::TouchEvent& event) {
  rules::BoostTap kind = rules::boostTapKind({event.x, event.y}, play::mapFlag(level, "hideUpDownButtons"));
  if (kind == rules::BoostTap::None) return;
  const platform::TimeMs now = play::now(level);
  if (!rules::boostTapAllowed(level.playerSprite, static_cast<double>(now), static_cast<double>(level.lastTapTime)))
    return;
  // Noted only for taps that are accepted, so refused taps do not lengthen the wait.
  level.lastTapTime = now;
  platform::Body body = play::creatureBody(level);
  const bool up = kind == rules::BoostTap::Up;
  double impulse = up ? level.glorpProperties.tapUpBoostAmount : level.glorpProperties.tapDownBoostAmount;
  // The impulse is purely vertical and leaves the sideways speed alone.
  body.applyLinearImpulseToCenter({0, impulse});
  playLevelSound(level, up ? "tapsound_up" : "tapsound_down");
  // An upward boost draws an outline, a downward one a filled disc.
  boostRing(level, !up);
}

}  // namespace glorp::level

#pragma once
// The per-frame effects (the steps of updateLists that PlayEffects.cpp runs;
// PlaySteps.h gives their order) and the helpers that other parts of play
// share: looping sounds held by objects, taking an object's cords and welds
// away, the per-toss achievement counters, the fading list, the caged-cake
// spawn and the fire bursts.
//
// All of these run on the main thread outside the physics step (they may
// remove joints and bodies), except where a comment says otherwise.

#include "level/record/LevelScene.h"
#include "platform/display/Display.h"

#include <optional>
#include <string>
#include <string_view>

namespace glorp::level {

// --- Steps of updateLists. Called once a frame by updateLists.
void updateBalloonLift(LevelScene& level);      // while phase <= 5
void updateDelayedPlays(LevelScene& level);
void updateFades(LevelScene& level);            // spawns caged cakes when a fade ends
void updateExpandingImages(LevelScene& level);  // pop images; spawns caged cakes
void updateFuseSparks(LevelScene& level);
void updateOverlaySync(LevelScene& level);
// Flight work (phase >= 4), after the map view's follow.
void updateMagnetPull(LevelScene& level);
void updateForceZones(LevelScene& level);

// --- Sound sustainers: one endless loop per sound name, shared by holders.
// Adds a holder of name: its count rises, or, when there is none yet and
// sound is on, the loop starts with one holder. Safe inside a contact handler.
void addSoundSustainer(LevelScene& level, const std::string& name);
// Drops one holder of name; the loop stops when none is left (whether or not
// sound is on now). Safe inside a contact handler.
void removeSoundSustainerByName(LevelScene& level, const std::string& name);
// Drops the object's hold on its untilHitSound and clears the field.
void removeSoundSustainer(LevelScene& level, GameObject& object);
void removeSoundSustainer(LevelScene& level, GameObjectId object);
// Stops every sound sustainer's loop and forgets them (stopPhysicsEngine).
void stopAllSoundSustainers(LevelScene& level);

// Removes the object's welds and cords (each cord's three joints and the cord
// itself, counting it for cords_over_time), and empties both lists. The
// removal step (processToRemove) calls it for every object it takes away.
void removeCordsAndJoints(LevelScene& level, GameObject& object);
void removeCordsAndJoints(LevelScene& level, GameObjectId object);

// --- Achievement counters of one toss (achievementCounters). While the
// counter is present it rises by 1; at threshold the achievement is awarded,
// its have_<id> mark set and the counter cleared.
void countTowardAchievement(LevelScene& level, AchievementCount counter, const std::string& id, int threshold);
// The cord counter (cords_over_time, counted over visits).
void countCord(LevelScene& level);

// --- Effect lists.
// Appends a display object to the fading list with an alpha step a frame.
void addFade(LevelScene& level, const platform::Ref<platform::DisplayObject>& object, double rate);
// A caged cake at (x, y) inserted at depth of the object layer's group: the
// cake with its sensor, its ghost just behind it and its magnet collider on
// top, all three appended to gameObjects.
void spawnCake(LevelScene& level, double x, double y, int depth);

// A fire burst around a display object of the object layer (the creature
// included); strong doubles the impulse. Makes bodies: never call it from a
// contact handler (the end of a toss calls it from a 50 ms timer).
void makeFireParticles(LevelScene& level, const platform::Ref<platform::DisplayObject>& object, bool strong);
// A fire burst around (centre, width x height) in map px: the rings of
// makeFireParticles without its noPanIfMoving mark (for an object already gone).
void makeFireParticlesAt(LevelScene& level, platform::Point centre, double width, double height, bool strong);
// The own (unturned) size of a display object: an image's, sprite's or
// rectangle's width and height, a circle's diameter, else its local box.
platform::Point ownSize(const platform::DisplayObject& object);

// --- Small helpers.
// Plays an effect by name when the level's sound is on (loaded on first use).
void playLevelSound(const LevelScene& level, std::string_view name);
// Depth of a display object in the object layer's group (back to front, from
// 0), or nothing when it is not there.
std::optional<int> depthOf(const LevelScene& level, const platform::DisplayObject* object);

}  // namespace glorp::level

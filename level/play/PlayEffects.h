#pragma once
// Helpers of the per-frame effects that other parts of play share: looping
// sounds held by objects, taking an object's cords and welds away, the
// per-toss achievement counters, the fading list and the caged-cake spawn.
// The steps of updateLists themselves are declared in PlaySteps.h.
//
// All of these run on the main thread outside the physics step (they may
// remove joints and bodies), except where a comment says otherwise.

#include "level/record/LevelScene.h"
#include "platform/display/Display.h"

#include <optional>
#include <string>
#include <string_view>

namespace glorp::level {

// --- Sound sustainers: one endless loop per sound name, shared by holders.
// Adds a holder of name: its count rises, or, when there is none yet and
// sound is on, the loop starts with one holder. Safe inside a contact handler.
void addSoundSustainer(LevelScene& level, const std::string& name);
// Drops one holder of name; the loop stops when none is left (whether or not
// sound is on now). Safe inside a contact handler.
void removeSoundSustainerByName(LevelScene& level, const std::string& name);
// Drops the object's hold on its untilHitSound and clears the field.
void removeSoundSustainer(LevelScene& level, GameObject& object);

// Removes the object's welds and cords (each cord's three joints and the cord
// itself, counting it for cords_over_time), and empties both lists.
void removeCordsAndJoints(LevelScene& level, GameObject& object);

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

// A fire burst around (centre, width x height) in map px: the rings of
// makeFireParticles without its noPanIfMoving mark (for an object already gone).
void makeFireParticlesAt(LevelScene& level, platform::Point centre, double width, double height, bool strong);
// The own (unturned) size of a display object: an image's, sprite's or
// rectangle's width and height, a circle's diameter, else its local box.
platform::Point ownSize(const platform::DisplayObject& object);

// --- Small helpers.
// The creature's display, or null.
platform::DisplayObject* creatureDisplay(const LevelScene& level);
// Plays an effect by name when the level's sound is on (loaded on first use).
void playLevelSound(const LevelScene& level, std::string_view name);
// Depth of a display object in the object layer's group (back to front, from
// 0), or nothing when it is not there.
std::optional<int> depthOf(const LevelScene& level, const platform::DisplayObject* object);

}  // namespace glorp::level

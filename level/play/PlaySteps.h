#pragma once
// The steps of the level's per-frame work and the hand-overs between the
// play loop (PlayLoop, PlayTouch, PlayAbilities, PlayLifecycle, PlayHud,
// PlayTossEnd) and the effects, contact rules, AI and end screen.
//
// updateLists (PlayLoop.cpp) calls the steps below once a frame, while the
// phase is 0 or more, in this order:
//    1 updateBalloonLift          9 processToPop
//    2 processToRemove           10 processToDestroy
//    3 updateDelayedPlays        11 processToBall
//    4 updateFades               12 processToSparkle
//    5 updateExpandingImages     13 processToDamage
//    6 updateFuseSparks          14 processToCut
//    7 updateOverlaySync         15 updateSpearThrowers
//    8 processToBurst            16 from phase 4 on: stopPlayer (4.5 only),
//                                   the map view's follow, updateMagnetPull,
//                                   updateForceZones
// Steps 2 and 16's stopPlayer and map follow are the play loop's own; the
// rest live with the effects (PlayEffects*.cpp).
//
// Every step runs on the main thread between physics steps: it may create
// and destroy bodies. Contact handlers run inside the step and only mark
// and queue.

#include "level/record/GameObject.h"
#include "platform/display/Display.h"
#include "platform/physics/ContactEvent.h"

namespace glorp::level {

struct LevelScene;

// --- Steps of updateLists (effects). Called once a frame by updateLists.
void updateBalloonLift(LevelScene& level);      // while phase <= 5
void updateDelayedPlays(LevelScene& level);
void updateFades(LevelScene& level);            // spawns caged cakes when a fade ends
void updateExpandingImages(LevelScene& level);  // pop images; spawns caged cakes
void updateFuseSparks(LevelScene& level);
void updateOverlaySync(LevelScene& level);
void processToBurst(LevelScene& level);
void processToPop(LevelScene& level);
void processToDestroy(LevelScene& level);
void processToBall(LevelScene& level);
void processToSparkle(LevelScene& level);
void processToDamage(LevelScene& level);
void processToCut(LevelScene& level);
void updateSpearThrowers(LevelScene& level);
// Flight work (phase >= 4), after the map view's follow.
void updateMagnetPull(LevelScene& level);
void updateForceZones(LevelScene& level);

// --- Steps of updateLists that the play loop owns (PlayLoop.cpp).
void processToRemove(LevelScene& level);
// Holds the creature still (velocity and spin 0) when its body is dynamic.
void stopPlayer(LevelScene& level);

// --- The no-touch span (PlayLoop.cpp), for the flight end and the contact
// rules. The span runs from launch or from the end of the creature's last
// solid contact, in unpaused flight time.
// Awards no_touch when the span runs, no_touch is not held and 7000 ms of
// unpaused flight have passed since its start.
void noTouchCheck(LevelScene& level);
// Starts the span now (a solid contact of the creature ended).
void restartNoTouchSpan(LevelScene& level);
// Stops the span (a solid contact began, after the check).
void stopNoTouchSpan(LevelScene& level);

// --- Effects the end of a toss calls.
// A fire burst around a display object of the object layer (the creature
// included); strong doubles the impulse. Makes bodies: never call it from a
// contact handler (the end of a toss calls it from a 50 ms timer).
void makeFireParticles(LevelScene& level, const platform::Ref<platform::DisplayObject>& object, bool strong);
// Stops every sound sustainer's loop and forgets them (stopPhysicsEngine).
void stopAllSoundSustainers(LevelScene& level);
// The removal step's clean-up of an object: its welds and cords go, and its
// hold on a looping sound (untilHitSound) is dropped.
void removeCordsAndJoints(LevelScene& level, GameObjectId object);
void removeSoundSustainer(LevelScene& level, GameObjectId object);

// --- Contact handlers, registered at the end of the build and removed by
// stopPhysicsEngine. Called during the physics step: mark and queue only.
// collideAllMagnetizedObjects calls onCollision outside the step with a
// Began event whose objectA/bodyA are the creature and objectB/bodyB the item.
void onCollision(LevelScene& level, const platform::ContactEvent& event);
void onPreCollision(LevelScene& level, const platform::ContactEvent& event);
void onPostCollision(LevelScene& level, const platform::ContactEvent& event);

// --- End screen. showEndScreen (PlayTossEnd.cpp) cleans up the toss and,
// when no next toss follows, hides the HUD, stops play (phase -1), sets
// phase 5 and calls showEndScreenPanel, which builds the end screen (banner,
// buttons, coin wallet, the won or the lost part), stores the results and
// awards the level-end achievements. Its buttons leave through PlayLifecycle.h.
void showEndScreenPanel(LevelScene& level);
// One frame of the end screen's animation in phases 5 to 10 (the settling
// wait of phase 4.5 is PlayTossEnd's). Called by gameLoop.
void doEndScreenAnimationFrame(LevelScene& level);

// --- Powerup shop (PowerupShop.cpp): one frame of its slide in phases -1.5
// and -2.5; does nothing while no shop panel exists.
void doPowerupMenuAnimationFrame(LevelScene& level);

}  // namespace glorp::level

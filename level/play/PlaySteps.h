#pragma once
// The order of the level's per-frame work and the hand-overs between the
// play loop (PlayLoop, PlayTouch, PlayAbilities, PlayLifecycle, PlayHud,
// PlayTossEnd) and the effects, contact rules, AI and end screen: the twin of
// BuildSteps.h for play. This header declares nothing; each step names the
// header that declares it. Include that header, not this one.
//
// gameLoop (PlayLoop.h) runs once a frame. While the phase is 0 or more it
// calls updateLists (PlayLoop.h), which runs these steps in this order:
//    1 updateBalloonLift (while phase <= 5)                PlayEffects.h
//    2 processToRemove                                     PlayLoop.h
//    3 updateDelayedPlays                                  PlayEffects.h
//    4 updateFades (spawns caged cakes when a fade ends)   PlayEffects.h
//    5 updateExpandingImages (pop images; caged cakes)     PlayEffects.h
//    6 updateFuseSparks                                    PlayEffects.h
//    7 updateOverlaySync                                   PlayEffects.h
//    8 processToBurst                                      PlayEffectsQueues.h
//    9 processToPop                                        PlayEffectsQueues.h
//   10 processToDestroy                                    PlayEffectsQueues.h
//   11 processToBall                                       PlayEffectsQueues.h
//   12 processToSparkle                                    PlayEffectsQueues.h
//   13 processToDamage                                     PlayEffectsQueues.h
//   14 processToCut                                        PlayEffectsQueues.h
//   15 updateSpearThrowers                                 PlayEffectsSpears.h
//   16 from phase 4 on: stopPlayer (4.5 only)              PlayLoop.h
//      the map view's follow                               PlayLoop.cpp
//      updateMagnetPull, updateForceZones                  PlayEffects.h
// Then gameLoop runs one step by phase: the flight (flightStep, PlayLoop.h),
// the shop's slide (doPowerupMenuAnimationFrame, PowerupShop.h), the settling
// wait (settleFrame, PlayTossEnd.h), the end screen (doEndScreenAnimationFrame,
// EndScreen.h) and the pan to the start point (panStep, PlayLoop.h).
//
// Every step runs on the main thread between physics steps: it may create
// and destroy bodies. The contact handlers run inside the physics step and
// only mark and queue: onCollision (PlayContacts.h), onPreCollision and
// onPostCollision (CollisionRules.h); the build registers them with the touch
// handler onScreenTouch (PlayTouch.h), gameLoop and onSystem (PlayLifecycle.h)
// through registerPlayHandlers (LevelPlay.h), and stopPhysicsEngine removes
// them.
//
// The no-touch span (noTouchCheck, restartNoTouchSpan, stopNoTouchSpan) is
// the play loop's (PlayLoop.h). The end of a toss is PlayTossEnd.h's:
// showEndScreen cleans up the toss and, when no next toss follows, calls
// showEndScreenPanel (EndScreen.h). The fire bursts and the removal's
// clean-up of cords, welds and looping sounds are the effects' (PlayEffects.h).

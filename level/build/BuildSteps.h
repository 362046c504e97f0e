#pragma once
// The order of the level build, step by step: the twin of PlaySteps.h for
// the will-enter build. This header declares nothing; each step names the
// header that declares it (the steps without one are buildLevel's own, in
// LevelBuild.cpp). Include that header, not this one.
//
// LevelSceneHost::willEnter makes the record and calls buildLevel
// (LevelBuild.h), which runs, stopping at the first step that reports an
// error through scene.errorOut (phase -1, nothing registered):
//    1 the physics world started, without continuous collision
//    2 phase -1; the level counts as loaded
//    3 the record's will-enter values from flags, settings and platform
//    4 the map: a built-in or a community level file       LevelBuild.cpp
//      and the caps on its objects and outlines            LevelCaps.h
//    5 the zone listeners                                  BuildZones.h
//    6 the display world, the map's bodies (within cap)    LevelCaps.h
//    7 text colour                                         LevelBuild.cpp
//    8 the sky rectangle                                   view/Sky.h
//    9 sky gradient colours, 10 its direction              LevelBuild.cpp
//   11 the tutorial picture (or the powerup reminder)      LevelBuild.cpp
//   12 the map size, 13 the two star scores                LevelBuild.cpp
//   14 extra powerups, 15 the magnet strength              LevelBuild.cpp
//   16 the HUD, hidden                                     BuildHud.h
//   17 the "Physics" and "Background" layers               LevelBuild.cpp
//   18 stage 1, which runs stage 2 (below)                 BuildStage1.h
//      then the caps on bodies, dynamic bodies and joints  LevelCaps.h
//   19 the camera set-up                                   view/Camera.h
//   20 the zoom                                            view/Camera.h
//   21 phase 0
//   22 the play handlers                                   play/LevelPlay.h
//
// Stage 1 (BuildStage1.cpp): the fixed sprite sets (sparkle, skull,
// explosion, fuse spark, puff), the creature slots with their start points
// and outfits, the AI sprite sets, the coin and cake sets, and the cake count.
// Sprite sets load through loadSprite (Sprites.h).
//
// Stage 2 (BuildStage2.h), in the order of gameObjects:
//    1 the magnet radius                                   BuildStage2.cpp
//    2 score, coin and cake counts to 0                    BuildStage2.cpp
//    3 noPanIfMoving tiles                                 Breakables.h
//    4 Orbs, 5 Blocks, 6 Polygons                          Breakables.h
//    7 welds                                               Welds.h
//    8 cords                                               Cords.h
//    9 AI rails                                            Rails.h
//   10 coins, 11 cakes                                     Collectables.h
//   12 in-map texts                                        Texts.h
//   13 AI objects                                          Enemies.h
//   14 decorative Sprites                                  DecorativeSprites.h
//   15 Buttons, with the zone-name cross-check             Buttons.h
//
// What the steps share: the object lookup and the colour check (LevelBuild.h),
// the display factories (Factories.h), the sound names an object gives
// (ObjectSounds.h), the image and sound checks (LevelResources.h) and the
// error catalogue (errors/LevelErrors.h). LevelVocabulary.h lists every
// property the steps read, for the level tools.
//
// LevelSceneHost::enter then starts the opening camera tour when the build
// asked for it (showNextCamera, view/Camera.h).

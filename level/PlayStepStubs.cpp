// Stand-ins for the steps of PlaySteps.h that are not written yet. Each does
// nothing; delete a stub when its step is written.

#include "level/PlaySteps.h"

namespace glorp::level {

void updateBalloonLift(LevelScene&) {}
void updateDelayedPlays(LevelScene&) {}
void updateFades(LevelScene&) {}
void updateExpandingImages(LevelScene&) {}
void updateFuseSparks(LevelScene&) {}
void updateOverlaySync(LevelScene&) {}
void processToBurst(LevelScene&) {}
void processToPop(LevelScene&) {}
void processToDestroy(LevelScene&) {}
void processToBall(LevelScene&) {}
void processToSparkle(LevelScene&) {}
void processToDamage(LevelScene&) {}
void processToCut(LevelScene&) {}
void updateSpearThrowers(LevelScene&) {}
void updateMagnetPull(LevelScene&) {}
void updateForceZones(LevelScene&) {}

void makeFireParticles(LevelScene&, const platform::Ref<platform::DisplayObject>&, bool) {}
void stopAllSoundSustainers(LevelScene&) {}
void removeCordsAndJoints(LevelScene&, GameObjectId) {}
void removeSoundSustainer(LevelScene&, GameObjectId) {}

void onCollision(LevelScene&, const platform::ContactEvent&) {}
void onPreCollision(LevelScene&, const platform::ContactEvent&) {}
void onPostCollision(LevelScene&, const platform::ContactEvent&) {}

void showEndScreenPanel(LevelScene&) {}
void doEndScreenAnimationFrame(LevelScene&) {}
void doPowerupMenuAnimationFrame(LevelScene&) {}

}  // namespace glorp::level

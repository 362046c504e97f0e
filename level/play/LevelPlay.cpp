// The play handlers the build registers (play's onCollision, onPreCollision,
// onPostCollision, onScreenTouch, gameLoop and onSystem, in that order),
// stopping play, and the level's nine once-only exits.

#include "level/play/LevelPlay.h"

#include "app/Flags.h"
#include "app/GameServices.h"
#include "app/SceneNames.h"
#include "app/SoundBank.h"
#include "level/play/CollisionRules.h"
#include "level/play/PlayContacts.h"
#include "level/play/PlayLifecycle.h"
#include "level/play/PlayLoop.h"
#include "level/play/PlayTouch.h"
#include "level/record/LevelCore.h"
#include "level/record/LevelScene.h"
#include "level/rules/Phases.h"
#include "platform/engine/Engine.h"
#include "tilemap/Map.h"

#include <cstdio>

namespace glorp::level {

namespace {

// A once-only exit: the first of a visit stops the music and all audio and
// cross-fades to its scene; later ones do nothing.
void leaveFor(LevelScene& scene, const char* sceneName) {
  // The flag is set before anything else happens, so a second button released during the
  // cross-fade cannot start a second scene change. Nothing here clears it: it belongs to the
  // visit's record, which the host makes anew at each will-enter.
  if (scene.isExiting) return;
  scene.isExiting = true;
  scene.services.sounds().switchMusic(std::nullopt);
  scene.services.audio().stopAll();
  scene.engine.scenes().gotoScene(sceneName, "crossFade");
}

}  // namespace

// Every handler captures a raw pointer to the record, so all of them must be gone before the
// record is destroyed. stopPhysicsEngine takes out the three contact handlers and onExit the other
// three; tearDownLevel calls both.
void registerPlayHandlers(LevelScene& scene) {
  LevelScene* s = &scene;
  platform::PhysicsWorld& physics = scene.physics;
  physics.setCollisionHandler([s](const platform::ContactEvent& e) { onCollision(*s, e); });
  physics.setPreCollisionHandler([s](const platform::ContactEvent& e) { onPreCollision(*s, e); });
  physics.setPostCollisionHandler([s](const platform::ContactEvent& e) { onPostCollision(*s, e); });
  scene.contactHandlersSet = true;
  scene.touchListener =
      scene.engine.input().addRuntimeListener([s](const platform::TouchEvent& e) { return onScreenTouch(*s, e); });
  // The frame listener is registered under the visit's owner, which must therefore be set before
  // this runs.
  scene.frameListener = scene.engine.runtime().addFrameListener([s] { gameLoop(*s); }, scene.owner);
  scene.systemListener = scene.engine.system().addAppListener([s](platform::AppEvent e) { onSystem(*s, e); });
}

// May run more than once in a visit: the error reporter's stop calls it, and the tear-down calls
// it again. contactHandlersSet keeps the second call from clearing the contact handlers twice.
void stopPhysicsEngine(LevelScene& scene) {
  scene.gamePhase = rules::phase::stopped;
  scene.physics.pause();
  if (scene.contactHandlersSet) scene.physics.clearContactHandlers();
  scene.contactHandlersSet = false;
  for (auto& [name, sustainer] : scene.soundSustainers)
    if (sustainer.sound.valid()) scene.services.audio().stop(sustainer.sound);
}

// An id of 0 means no listener. Zeroing the ids after removal makes a repeated call harmless,
// which matters because an error stop is later followed by the tear-down.
void onExit(LevelScene& scene) {
  if (scene.touchListener) scene.engine.input().removeRuntimeListener(scene.touchListener);
  if (scene.frameListener) scene.engine.runtime().removeFrameListener(scene.frameListener);
  if (scene.systemListener) scene.engine.system().removeAppListener(scene.systemListener);
  scene.touchListener = 0;
  scene.frameListener = 0;
  scene.systemListener = 0;
  scene.gamePhase = rules::phase::stopped;
}

void tearDownLevel(LevelScene& s) {
  // Nothing of play may run into a level being taken apart.
  stopPhysicsEngine(s);
  onExit(s);
  if (auto* sky = s.sky.get()) sky->removeSelf();
  for (GameObjectId id : s.gameObjects) {
    // The list holds ids, not pointers, so an object that has already gone resolves to null and is
    // skipped.
    GameObject* o = s.object(id);
    if (!o) continue;
    // Set before the display is taken out, so the object already counts as removed while
    // removeSelf runs.
    o->wasRemoved = true;
    if (auto* d = o->display.get()) d->removeSelf();
  }
  s.gameObjects.clear();
  for (GameZoneId id : s.gameZones) safeRemove(s, id);
  s.gameZones.clear();
  if (s.zoneGroup) s.zoneGroup->removeSelf();
  // Sheets are disposed only after the loop above has removed the displays of the listed objects.
  for (auto& [key, sheet] : s.objectSpriteSheets)
    if (sheet) sheet->dispose();
  s.objectSpriteSheets.clear();
  s.objectSpriteSets.clear();
  s.objectSpriteFrameCounts.clear();
  // The lists into the map go with it.
  s.playerStartObjects.clear();
  s.cameraObjects.reset();
  if (s.map) s.map->destroy();
  s.map.reset();
  // The two layers are plain pointers, so they are nulled along with the map instead of being left
  // dangling.
  s.objectLayer = nullptr;
  s.backgroundLayer = nullptr;
  // This flag lives in the services, which outlast the visit, so it has to be reset by hand.
  s.services.levelIsLoaded = false;
}

void goToLevelError(LevelScene& scene) { leaveFor(scene, kLevelErrorSceneName); }
void goToRateMenu(LevelScene& scene) { leaveFor(scene, kRateMenuSceneName); }
void goToCommunityMenu(LevelScene& scene) { leaveFor(scene, kCommunityMenuSceneName); }
void goToLevelMenu(LevelScene& scene) { leaveFor(scene, kLevelMenuSceneName); }
void goToWorldMenu(LevelScene& scene) { leaveFor(scene, kWorldMenuSceneName); }
void goToStoreMenu(LevelScene& scene) { leaveFor(scene, kStoreMenuSceneName); }
void goToMainMenu(LevelScene& scene) { leaveFor(scene, kMainMenuSceneName); }
void goToInterLevel(LevelScene& scene) { leaveFor(scene, kInterLevelSceneName); }
void goToStoryCard(LevelScene& scene) { leaveFor(scene, kStoryCardSceneName); }

}  // namespace glorp::level

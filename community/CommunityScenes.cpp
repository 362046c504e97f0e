/*
 * Registers the factory for the community menu; it keeps only references, so the engine and the
 * services must outlive the registration.
 */
#include "app/SceneNames.h"
#include "community/CommunityMenuScene.h"
#include "platform/engine/Engine.h"

namespace glorp::community {

void registerCommunityScenes(platform::Engine& engine, GameServices& services) {
  engine.scenes().registerScene(kCommunityMenuSceneName,
                                [&] { return std::make_unique<CommunityMenuScene>(engine, services); });
}

}  // namespace glorp::community

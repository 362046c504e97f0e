#pragma once
// The menu screens, registered by name with the scene manager.

namespace platform {
class Engine;
}

namespace glorp {
class GameServices;
}

namespace glorp::screens {

// Registers every menu screen built so far ("title", "mainmenu"). Both must
// outlive the scene manager's scenes.
void registerScreens(platform::Engine& engine, GameServices& services);

}  // namespace glorp::screens

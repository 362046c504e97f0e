// The game as the executable and the script player see it: start-up in two
// halves, and access to settings and flags between them.

#include "game/Game.h"

#include "app/Flags.h"
#include "app/Settings.h"
#include "app/StartUp.h"
#include "community/CommunityMenuScene.h"
#include "community/rating/RateMenuScene.h"
#include "level/errors/LevelErrorScene.h"
#include "level/play/LevelSceneHost.h"
#include "screens/Screens.h"

#include <memory>

namespace glorp {

namespace {

// Every scene of the game, by name.
void registerGameScenes(platform::Engine& engine, GameServices& services) {
  // Runs as a callback handed to startUp, so the services exist by then and each group of scenes
  // receives the same engine and services.
  screens::registerScreens(engine, services);
  level::registerLevelScene(engine, services);
  level::registerLevelErrorScene(engine, services);
  community::registerRateMenuScene(engine, services);
  community::registerCommunityScenes(engine, services);
}

}  // namespace

// startUp does the whole first half in the initializer list. A start-up that stops short still
// yields a Game, whose services carry the reason in startFailure, so callers must read
// startFailureCode before going on.
Game::Game(platform::Engine& engine, std::optional<BuildSettings> build)
    : engine_(engine),
      services_(startUp(engine, {.registerScenes = registerGameScenes, .services = {.build = std::move(build)}})) {}

// A destructor's body runs before the members go, so services_ is still alive while the scenes
// close. The engine is only referenced and must still exist here.
Game::~Game() { engine_.scenes().closeAll(); }

void Game::begin(const std::string& scene) {
  // After a failed start-up this does nothing and reports nothing; the caller learns of it from
  // startFailureCode.
  if (startFailureCode() == 0) beginGame(engine_, scene);
}

int Game::startFailureCode() const {
  switch (services_->startFailure) {
    case StartFailure::None: return 0;
    case StartFailure::DocumentsInUse: return kExitDocumentsInUse;
    case StartFailure::NoFont: return kExitNoFont;
  }
  // Reached only if startFailure holds a value with no case above.
  return 0;
}

// The hooks share two heap holders, so copies of one GameHooks drive the same game, while each
// call of gameHooks makes a separate pair.
GameHooks gameHooks() {
  // The game of one run, from setUpServices to shutDown.
  auto running = std::make_shared<std::unique_ptr<Game>>();
  // The build's settings with the run's own service addresses, once one is given.
  auto build = std::make_shared<std::optional<BuildSettings>>();
  GameHooks h;
  h.setServiceAddress = [build](const std::string& service, const std::string& address) {
    // The first call copies this program's settings and later calls change that same copy, so a
    // "backend" address survives a following "tweet" one. An unknown name makes the copy too, but
    // changes no address.
    if (!*build) *build = thisBuild();
    BuildSettings& b = **build;
    std::string* field = service == "transaction" ? &b.transactionHost
                         : service == "backend"   ? &b.backendHost
                         : service == "tweet"     ? &b.tweetPage
                                                  : nullptr;
    if (field) *field = address;
    return field != nullptr;
  };
  // Game receives a copy of the settings, so addresses set after this call do not reach it. Call
  // shutDown before a second set-up: make_unique finishes the new game before the assignment
  // destroys the old one.
  h.setUpServices = [running, build](platform::Engine& e) { *running = std::make_unique<Game>(e, *build); };
  h.startFailure = [running] { return *running ? (*running)->startFailureCode() : 0; };
  h.startFailureText = [running]() -> std::string {
    if (!*running) return "";
    switch ((*running)->services().startFailure) {
      case StartFailure::None: return "";
      case StartFailure::DocumentsInUse:
        return "another game is running on the documents folder " +
               (*running)->engine().system().documentsDir().string();
      case StartFailure::NoFont: return "no font file was found";
    }
    return "";
  };
  // The engine argument is ignored; the game keeps the one it was set up with.
  h.begin = [running](platform::Engine&, const std::string& scene) {
    if (*running) (*running)->begin(scene);
  };
  h.putSetting = [](const std::string& key, const nlohmann::json& value) {
    storeSettings(key, value);
    saveSettings();
  };
  h.savedSetting = [running](const std::string& key) -> std::optional<nlohmann::json> {
    if (!*running) return std::nullopt;
    return (*running)->services().settings().savedValue(key);
  };
  h.setFlag = [](const std::string& key, const nlohmann::json& value) { setFlag(key, value); };
  h.getFlag = [](const std::string& key) { return getFlag(key); };
  // hasTransactions is asked first so that transactions() is not touched without a queue. A
  // request that waits while none is in flight still counts, and so does a rating post when there
  // is no queue.
  h.requestPending = [running] {
    if (!*running) return false;
    GameServices& s = (*running)->services();
    const bool queued =
        s.hasTransactions() && (s.transactions().transactionInProgress() || s.transactions().waiting() > 0);
    return queued || community::ratingPostPending();
  };
  // Empties the shared holder but keeps it, so the hooks that test it see no game afterwards. The
  // addresses in build stay for a later setUpServices.
  h.shutDown = [running] { running->reset(); };
  return h;
}

}  // namespace glorp

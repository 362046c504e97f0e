/*
 * Brings the game from a bare engine to its first scene in two calls. The first builds the
 * services and checks what the game cannot run without; a failed check leaves a notice and a
 * reason in the services and returns them early. Otherwise it goes on to the scenes, settings,
 * sounds and event listening, in an order where later steps use earlier ones. The second call
 * queues the start event and enters a scene, so it belongs after a start-up that reported no
 * failure.
 */
#include "app/StartUp.h"

#include "app/SceneNames.h"
#include "platform/engine/Engine.h"
#include "platform/render/Renderer.h"

#include <system_error>

namespace glorp {

namespace {

// What the settings box's load found, told to the player once.
void tellWhatTheLoadFound(GameServices& services) {
  // Null when the box could not be opened; there is then no load to report on.
  const platform::StorageBox* box = services.settings().box();
  if (!box) return;
  std::string folder = box->file().parent_path().string();
  // The whole-file case is tested first, so the player gets one notice about the load and not
  // both.
  if (box->wasUnreadable()) {
    services.notices().tell(Notices::Kind::UnreadableProgress,
                            "Your saved progress in " + box->file().string() +
                                " could not be read, so the game starts afresh. The old file is not lost: it is kept "
                                "as a copy in " + folder + ".");
  } else if (box->hadDamagedRows()) {
    services.notices().tell(Notices::Kind::UnreadableProgress,
                            "Part of your saved progress in " + box->file().string() + " could not be read (" +
                                std::to_string(box->droppedKeys().size()) +
                                " entries). Everything else is kept, and a copy of the old file is kept in " + folder +
                                ".");
  }
}

}  // namespace

std::unique_ptr<GameServices> startUp(platform::Engine& engine, StartUpDef def) {
  // There is no status bar to hide on this desktop. The scene manager is the
  // engine's; the button widget needs no loading.
  auto registerScenes = std::move(def.registerScenes);
  auto services = std::make_unique<GameServices>(engine, std::move(def.services));
  const auto& root = engine.system().resourceRoot();
  // This comes ahead of the settings being opened below, so a second game returns without loading
  // or saving that box.
  if (services->documentsInUse()) {
    services->notices().tell(Notices::Kind::DocumentsInUse,
                             "Glorp Zida is already running with the saved progress in " +
                                 engine.system().documentsDir().string() +
                                 ". Close the other game first: two games at once would erase each other's progress.");
    services->startFailure = StartFailure::DocumentsInUse;
    return services;
  }
  if (platform::fallbackFontFile(root).empty()) {
    services->notices().tell(Notices::Kind::NoFont, "No font was found (in " + (root / "fonts").string() +
                                                        " or the system's DejaVu fonts), so the game cannot show any "
                                                        "text and stops. Install the package fonts-dejavu-core, or "
                                                        "rebuild the game's files.");
    services->startFailure = StartFailure::NoFont;
    return services;
  }
  // With an error code, is_directory() answers false for a path it cannot examine instead of
  // throwing. Missing files are only told to the player: unlike the two checks above, this one
  // sets no failure and start-up goes on.
  std::error_code ec;
  if (!std::filesystem::is_directory(root, ec)) {
    services->notices().tell(Notices::Kind::MissingAssets,
                             "The game's files were not found in " + root.string() +
                                 ", so its pictures, sounds and levels will be missing. Rebuild or reinstall the game.");
  }
  if (registerScenes) registerScenes(engine, *services);
  services->analytics().init(services->build().analyticsKey);
  // The box must be open before its findings are told, since box() is null until then.
  services->settings().open();
  tellWhatTheLoadFound(*services);
  // The flags start empty and the level is not loaded (a fresh object).
  services->sounds().setUp();
  // The achievement catalogue is constant; isLoggedIntoGameCenter starts false.
  services->listenToAppEvents();

  engine.input().setMultitouch(true);
  SettingsStore& settings = services->settings();
  settings.open();  // the same box again
  bool stored = false;
  for (const char* key : {"isMusicOn", "isSoundOn"}) {
    // The test is for the key, not its value: a player who turned music off has false stored, and
    // that choice is kept. On a first run both keys are missing, both become true and one save
    // covers them.
    if (!settings.contains(key)) {
      settings.store(key, true);
      stored = true;
    }
  }
  if (stored) settings.save();
  // Effects play on any free channel, so the music channel is set apart to keep them from taking
  // it.
  services->audio().reserveChannels(SoundBank::kMusicChannel);
  if (engine.system().info().name == "iPhone OS") services->achievements().initNetwork();
  return services;
}

void beginGame(platform::Engine& engine, const std::string& scene) {
  // The start event is only queued here, so its listeners hear it when the engine handles the
  // queue, not during this call.
  engine.queueAppEvent(platform::AppEvent::Start);
  engine.scenes().gotoScene(scene.empty() ? kTitleSceneName : scene);
}

}  // namespace glorp

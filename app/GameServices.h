#pragma once
// The game-wide services of one run, in one owned object: the settings box,
// the flags, the sound bank on its audio backend, the game network with the
// achievement sync, analytics, the build's settings and, once the community
// browser has been entered, the transaction queue. The game's global
// functions (storeSettings, getFlag, switchMusic, newButton, ...) reach the
// current instance; tests make a fresh one for each case.

#include "app/Achievements.h"
#include "app/BuildSettings.h"
#include "app/Flags.h"
#include "app/Notices.h"
#include "app/Settings.h"
#include "app/SoundBank.h"
#include "app/TransactionManager.h"
#include "platform/audio/Audio.h"
#include "platform/services/Alert.h"
#include "platform/services/Analytics.h"
#include "platform/services/GameNetwork.h"
#include "platform/services/WebPopup.h"
#include "platform/storage/DocumentsLock.h"
#include "platform/storage/Storage.h"
#include "platform/system/System.h"

#include <memory>
#include <optional>

namespace platform {
class Engine;
class RecordingAudio;
class RecordingWebPopup;
class ScriptedAlert;
}  // namespace platform

namespace glorp {

struct GameServicesDef {
  // The audio backend; null: a recording one headless (its plays traced as
  // "sound <name>"), the sound device windowed (silent when it won't open).
  std::unique_ptr<platform::Audio> audio{};
  // The game network; null: none on this desktop.
  std::unique_ptr<platform::GameNetwork> gameNetwork{};
  // The build's settings; absent: this program's own.
  std::optional<BuildSettings> build{};
  // The alert dialog; null: a recording one headless (it never blocks and
  // answers nothing by itself), a message box windowed.
  std::unique_ptr<platform::Alert> alert{};
  // The web pop-up; null: a recording one headless (its pages traced as
  // "web popup <url>", nothing opened), the player's browser windowed.
  std::unique_ptr<platform::WebPopup> webPopup{};
};

// Why start-up stopped short of a playable game.
enum class StartFailure {
  None,
  DocumentsInUse,  // another running game holds the documents folder
  NoFont,          // no font file at all: no text could be drawn
};

class GameServices {
 public:
  // Makes the services (nothing opened or loaded yet: see startUp) and makes
  // them current. The engine must outlive them.
  explicit GameServices(platform::Engine& engine, GameServicesDef def = {});
  ~GameServices();
  GameServices(const GameServices&) = delete;
  GameServices& operator=(const GameServices&) = delete;

  // The instance the global functions use, or null.
  static GameServices* current();
  void makeCurrent();

  platform::Engine& engine() { return engine_; }
  SettingsStore& settings() { return *settings_; }
  Flags& flags() { return flags_; }
  SoundBank& sounds() { return *sounds_; }
  platform::Audio& audio() { return *audio_; }
  // The recording backend these services made headless, whose plays are
  // traced; null for the device or an injected one.
  platform::RecordingAudio* recordingAudio() { return recording_; }
  platform::GameNetwork& gameNetwork() { return *network_; }
  AchievementSync& achievements() { return *achievements_; }
  platform::Analytics& analytics() { return analytics_; }
  platform::Alert& alert() { return *alert_; }
  // The recording alert these services made (headless), whose alerts tests
  // read and answer; null for the message box or an injected alert.
  platform::ScriptedAlert* scriptedAlert() { return scriptedAlert_; }
  platform::WebPopup& webPopup() { return *webPopup_; }
  // The recording pop-up these services made (headless); null otherwise.
  platform::RecordingWebPopup* recordingWebPopup() { return recordingWebPopup_; }
  Notices& notices() { return notices_; }
  // True when another process holds the documents folder (its lock is taken
  // when the services are made, dropped when they go).
  bool documentsInUse() const { return documentsInUse_; }
  StartFailure startFailure = StartFailure::None;
  const BuildSettings& build() const { return build_; }
  platform::OwnerId owner() const { return owner_; }
  // The queue to the transaction server: made (its identity handshake sent)
  // on the first call, which the community browser makes on entry, and kept
  // for the run. Needs the settings open.
  TransactionManager& transactions();
  // Whether the run has made its queue.
  bool hasTransactions() const { return transactions_ != nullptr; }

  // Registers onSystemEvent as the listener of application events (once).
  void listenToAppEvents();
  // Application start (network on "iPhone OS"), exit (ends the program on
  // a "device"), suspend and resume (all audio).
  void onSystemEvent(platform::AppEvent e);

  // The level scene is loaded (see setLevelLoaded).
  bool levelIsLoaded = false;

 private:
  platform::Engine& engine_;
  platform::OwnerId owner_;
  BuildSettings build_;
  platform::Analytics analytics_;
  platform::Analytics::ObserverId traceObserver_ = 0;
  std::unique_ptr<platform::Alert> alert_;
  platform::ScriptedAlert* scriptedAlert_ = nullptr;
  std::unique_ptr<platform::WebPopup> webPopup_;
  platform::RecordingWebPopup* recordingWebPopup_ = nullptr;
  Notices notices_;
  std::optional<platform::DocumentsLock> documentsLock_;
  bool documentsInUse_ = false;
  platform::Storage storage_;
  std::unique_ptr<SettingsStore> settings_;
  Flags flags_;
  std::unique_ptr<platform::Audio> audio_;
  platform::RecordingAudio* recording_ = nullptr;
  std::unique_ptr<SoundBank> sounds_;
  std::unique_ptr<platform::GameNetwork> network_;
  std::unique_ptr<AchievementSync> achievements_;
  std::unique_ptr<TransactionManager> transactions_;
  int appListener_ = 0;
};

}  // namespace glorp

/*
 * Builds, connects and tears down the services of one run, and publishes the instance that the
 * global functions reach. The constructor works in dependency order: the alert before the notices,
 * the audio before the sound bank, the settings and network before the achievements. It makes the
 * object current last, once those members are in place. Where no alert, pop-up or audio is
 * injected, a headless run gets a recording one that writes to the engine's trace. The engine
 * holds callbacks that point into this object, so the destructor has to withdraw them.
 */
#include "app/GameServices.h"

#include "platform/audio/RecordingAudio.h"
#include "platform/engine/Engine.h"
#include "platform/services/DesktopAlert.h"
#include "platform/services/DesktopWebPopup.h"
#include "platform/services/NullGameNetwork.h"
#include "platform/services/RecordingWebPopup.h"
#include "platform/services/ScriptedAlert.h"

namespace glorp {

namespace {

GameServices* gCurrent = nullptr;

// The alert given, or this run's own: recording headless, a message box in
// a window.
std::unique_ptr<platform::Alert> makeAlert(platform::Engine& engine, std::unique_ptr<platform::Alert> given,
                                           platform::ScriptedAlert*& scripted) {
  if (given) return given;
  auto poster = [&rt = engine.runtime()](std::function<void()> fn) { rt.post(std::move(fn)); };
  if (engine.headless()) {
    // Traced as "alert TITLE: MESSAGE [BUTTON|BUTTON]".
    auto alert = std::make_unique<platform::ScriptedAlert>(poster, [&engine](const platform::AlertDef& def) {
      std::string buttons;
      for (const auto& b : def.buttons) buttons += (buttons.empty() ? "" : "|") + b;
      engine.trace("alert " + def.title + ": " + def.message + " [" + buttons + "]");
    });
    // The raw pointer stays valid after the return, because moving a unique_ptr leaves the object
    // itself where it is.
    scripted = alert.get();
    return alert;
  }
  return std::make_unique<platform::DesktopAlert>(poster);
}

}  // namespace

GameServices::GameServices(platform::Engine& engine, GameServicesDef def)
    : engine_(engine),
      owner_(engine.runtime().newOwner()),
      build_(def.build ? std::move(*def.build) : thisBuild()),
      alert_(std::move(def.alert)),
      webPopup_(std::move(def.webPopup)),
      storage_(engine.system().documentsDir()),
      audio_(std::move(def.audio)),
      network_(std::move(def.gameNetwork)) {
  alert_ = makeAlert(engine, std::move(alert_), scriptedAlert_);
  notices_.setAlert(alert_.get());
  if (!webPopup_ && engine.headless()) {
    auto recording = std::make_unique<platform::RecordingWebPopup>(
        [this](const std::string& url) { engine_.trace("web popup " + url); });
    recordingWebPopup_ = recording.get();
    webPopup_ = std::move(recording);
  }
  if (!webPopup_) webPopup_ = std::make_unique<platform::DesktopWebPopup>();
  // The lock is declared before settings_ in the class. Members are destroyed in reverse order, so
  // the folder stays locked until the settings store is gone.
  documentsLock_ = platform::DocumentsLock::acquire(engine.system().documentsDir(), &documentsInUse_);
  settings_ = std::make_unique<SettingsStore>(storage_, [this](bool written) {
    engine_.trace("save");
    // A successful save leaves only the trace. The notice needs an open box because its text names
    // the box's file, and tell() shows it for the first failure only.
    if (!written && settings_->box()) {
      notices_.tell(Notices::Kind::SaveFailed,
                    "Your progress could not be saved to " + settings_->box()->file().string() +
                        ". Check that this folder exists and that you may write to it. The game goes on, "
                        "but what you do now may not be kept.");
    }
  });
  // Saves asked for inside a frame are written once, at its end.
  settings_->deferSavesWhile([&rt = engine.runtime()] { return rt.inFrame(); });
  engine_.setWriteBack([this] { settings_->flush(); });
  traceObserver_ = analytics_.addObserver([this](std::string_view name) { engine_.trace("event " + std::string(name)); });
  if (!audio_) {
    auto now = [&rt = engine.runtime()] { return rt.now(); };
    if (engine.headless()) {
      auto recording = std::make_unique<platform::RecordingAudio>(now, true);
      recording->onCall = [this](const platform::AudioCall& call) {
        if (call.op != platform::AudioCall::Op::Play || !call.ok) return;
        // The recording backend is made before the sound bank, hence the null check. A file the
        // bank has no name for is traced under the call's own name.
        std::string name = sounds_ ? sounds_->nameOfFile(call.path) : std::string();
        engine_.trace("sound " + (name.empty() ? call.name : name));
      };
      recording_ = recording.get();
      audio_ = std::move(recording);
    } else {
      // The device opens, and the sounds loaded at start-up decode, on a
      // thread of its own; the first play waits for it.
      audio_ = platform::openAudio(now);
    }
  }
  sounds_ = std::make_unique<SoundBank>(*audio_, engine.runtime(), engine.system(), owner_);
  if (recording_) {
    engine_.onSceneEntered = [this](const std::string&) { recording_->markSceneChange(); };
  }
  if (!network_) network_ = std::make_unique<platform::NullGameNetwork>();
  achievements_ = std::make_unique<AchievementSync>(*network_, *settings_);
  makeCurrent();
}

// The engine outlives this object, so callbacks capturing it must be removed here or they would
// run on freed memory. The flush writes saves still pending, and it happens while the notices and
// the alert exist, so that a failure can still be reported.
GameServices::~GameServices() {
  engine_.setWriteBack(nullptr);
  settings_->flush();
  if (appListener_) engine_.system().removeAppListener(appListener_);
  engine_.onSceneEntered = nullptr;
  analytics_.removeObserver(traceObserver_);
  engine_.runtime().cancelOwner(owner_);
  // A newer instance may have become current in the meantime; its pointer must then stay.
  if (gCurrent == this) gCurrent = nullptr;
}

GameServices* GameServices::current() { return gCurrent; }

TransactionManager& GameServices::transactions() {
  if (!transactions_)
    transactions_ = std::make_unique<TransactionManager>(
        engine_, *settings_,
        TransactionManagerDef{.host = build_.transactionHost, .deviceId = engine_.system().info().deviceId});
  return *transactions_;
}

void GameServices::makeCurrent() { gCurrent = this; }

void GameServices::listenToAppEvents() {
  // Zero means not registered: a second call adds no second listener, and the destructor can tell
  // whether there is one to remove.
  if (appListener_) return;
  appListener_ = engine_.system().addAppListener([this](platform::AppEvent e) { onSystemEvent(e); });
}

void GameServices::onSystemEvent(platform::AppEvent e) {
  const platform::PlatformInfo& info = engine_.system().info();
  switch (e) {
    case platform::AppEvent::Start:
      if (info.name == "iPhone OS") achievements_->initNetwork();
      break;
    case platform::AppEvent::Exit:
      if (info.environment == "device") engine_.system().requestExit();
      break;
    case platform::AppEvent::Suspend: audio_->pauseAll(); break;
    case platform::AppEvent::Resume: audio_->resumeAll(); break;
  }
}

}  // namespace glorp

#include "app/GameServices.h"

#include "platform/audio/MixerAudio.h"
#include "platform/audio/RecordingAudio.h"
#include "platform/engine/Engine.h"
#include "platform/services/NullGameNetwork.h"

namespace glorp {

namespace {

GameServices* gCurrent = nullptr;

}  // namespace

GameServices::GameServices(platform::Engine& engine, GameServicesDef def)
    : engine_(engine),
      owner_(engine.runtime().newOwner()),
      build_(def.build ? std::move(*def.build) : thisBuild()),
      storage_(engine.system().documentsDir()),
      audio_(std::move(def.audio)),
      network_(std::move(def.gameNetwork)) {
  settings_ = std::make_unique<SettingsStore>(storage_, [this] { engine_.trace("save"); });
  traceObserver_ = analytics_.addObserver([this](std::string_view name) { engine_.trace("event " + std::string(name)); });
  if (!audio_) {
    auto now = [&rt = engine.runtime()] { return rt.now(); };
    if (!engine.headless()) audio_ = platform::MixerAudio::open();
    if (!audio_) {
      auto recording = std::make_unique<platform::RecordingAudio>(now, engine.headless());
      recording->onCall = [this](const platform::AudioCall& call) {
        if (call.op != platform::AudioCall::Op::Play || !call.ok) return;
        std::string name = sounds_ ? sounds_->nameOfFile(call.path) : std::string();
        engine_.trace("sound " + (name.empty() ? call.name : name));
      };
      recording_ = recording.get();
      audio_ = std::move(recording);
    }
  }
  sounds_ = std::make_unique<SoundBank>(*audio_, engine.runtime(), engine.system(), owner_);
  if (!network_) network_ = std::make_unique<platform::NullGameNetwork>();
  achievements_ = std::make_unique<AchievementSync>(*network_, *settings_);
  makeCurrent();
}

GameServices::~GameServices() {
  if (appListener_) engine_.system().removeAppListener(appListener_);
  analytics_.removeObserver(traceObserver_);
  engine_.runtime().cancelOwner(owner_);
  if (gCurrent == this) gCurrent = nullptr;
}

GameServices* GameServices::current() { return gCurrent; }

void GameServices::makeCurrent() { gCurrent = this; }

void GameServices::listenToAppEvents() {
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

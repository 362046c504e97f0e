#pragma once
// A headless game for tests: an engine on the generated resource root, a
// scratch documents folder that outlives restarts, and the services made by
// start-up with a recording audio backend and a scripted game network.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/GameServices.h"
#include "app/StartUp.h"
#include "platform/audio/RecordingAudio.h"
#include "platform/engine/Engine.h"
#include "platform/services/ScriptedGameNetwork.h"

namespace glorp::test {

inline std::filesystem::path assetRoot() {
  if (const char* env = std::getenv("GLORP_ASSETS"); env && *env) return env;
  return std::filesystem::path(GLORP_BINARY_DIR) / "assets";
}

class ScratchDir {
 public:
  ScratchDir() {
    char tmpl[] = "/tmp/glorp-app-test-XXXXXX";
    if (char* d = mkdtemp(tmpl)) path_ = d;
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct GameOptions {
  std::string platform = "Linux";
  std::string environment = "device";
  std::string model = "Desktop";
  int windowWidth = 960, windowHeight = 640;
  std::filesystem::path resourceRoot = assetRoot();
  std::function<void(platform::Engine&, GameServices&)> registerScenes{};
};

class GameFixture {
 public:
  ~GameFixture() { stop(); }

  // Starts a run (start-up without the first scene) on the same documents.
  void start(GameOptions o = {}) {
    stop();
    platform::EngineOptions eo;
    eo.headless = true;
    eo.windowWidth = o.windowWidth;
    eo.windowHeight = o.windowHeight;
    eo.resourceRoot = o.resourceRoot;
    eo.documentsDir = docs.path();
    engine = std::make_unique<platform::Engine>(eo);
    auto& info = engine->system().info();
    info.name = o.platform;
    info.environment = o.environment;
    info.model = o.model;
    engine->setTraceSink([this](int64_t t, const std::string& what) {
      trace.push_back(what);
      timedTrace.push_back("t=" + std::to_string(t) + " " + what);
    });
    auto n = std::make_unique<platform::ScriptedGameNetwork>(
        [e = engine.get()](std::function<void()> f) { e->runtime().post(std::move(f)); });
    network = n.get();
    GameServicesDef def;
    def.gameNetwork = std::move(n);
    def.build = BuildSettings{.backendHost = "https://backend.invalid/", .backendUser = "u", .backendPassword = "p"};
    services = startUp(*engine, {.registerScenes = o.registerScenes, .services = std::move(def)});
    audio = services->recordingAudio();  // headless: the services' own recording backend
  }

  void stop() {
    // As the game shuts down: the scenes end while the services still exist.
    if (engine) engine->scenes().closeAll();
    services.reset();
    engine.reset();
    audio = nullptr;
    network = nullptr;
  }

  void runMs(int64_t ms) { engine->runtime().advanceWithFrames(ms); }

  int count(const std::string& line) const {
    int n = 0;
    for (auto& t : trace) n += t == line;
    return n;
  }

  ScratchDir docs;
  std::unique_ptr<platform::Engine> engine;
  std::unique_ptr<GameServices> services;
  platform::RecordingAudio* audio = nullptr;
  platform::ScriptedGameNetwork* network = nullptr;
  std::vector<std::string> trace, timedTrace;
};

}  // namespace glorp::test

#pragma once
// The engine: the one clock and frame loop with the display stage, scenes,
// touches, system queries and the random source, and the hooks through which
// the other modules (renderer, physics, audio, network) join the frame.
// Windowed, real time drives the frames; headless, the caller does
// (runFrames, advance), so a run is deterministic.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <map>
#include <string>
#include <vector>

#include "platform/display/Display.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/Runtime.h"
#include "platform/scene/SceneManager.h"
#include "platform/system/Random.h"
#include "platform/system/System.h"

struct SDL_KeyboardEvent;

namespace platform {

class Renderer;

struct EngineOptions {
  bool headless = true;
  int windowWidth = 960;
  int windowHeight = 640;
  std::filesystem::path resourceRoot{};
  std::filesystem::path documentsDir{};
  uint64_t seed = Random::kDefaultSeed;
};

class Engine {
 public:
  explicit Engine(EngineOptions opts);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Runtime& runtime() { return runtime_; }
  Stage& stage() { return stage_; }
  Input& input() { return input_; }
  SceneManager& scenes() { return *scenes_; }
  System& system() { return system_; }
  Random& random() { return random_; }
  // The one physics world. It takes one 1/30 s step a frame while started.
  PhysicsWorld& physics() { return *physics_; }
  bool headless() const { return opts_.headless; }
  // The renderer, made on first use (headless: an offscreen surface); null
  // when SDL cannot make one (logged).
  Renderer* renderer();

  // Application events, delivered at the start of the next frame.
  void queueAppEvent(AppEvent e);

  // Keys, text and compositions go through input().queueKey, like touches
  // delivered at the start of the next frame.
  // A touch at a window pixel (the window's own events) or a content point.
  void touchAtWindow(TouchPhase phase, int id, double wx, double wy);
  void touchAtContent(TouchPhase phase, int id, double x, double y);

  // Hooks the modules add: run at the start of every frame after input
  // (network replies), after the physics step, and after physics (before
  // sprites advance).
  void addFramePrologue(std::function<void()> fn) { prologue_.push_back(std::move(fn)); }
  void setPhysicsStep(std::function<void()> fn) { physicsHook_ = std::move(fn); }
  void addAfterPhysics(std::function<void()> fn) { afterPhysics_.push_back(std::move(fn)); }
  // Writes what the game keeps pending (its saves): run as the last thing of
  // every frame, and at a frame's start before a scene change and before
  // each application event is handled.
  void setWriteBack(std::function<void()> fn) { writeBack_ = std::move(fn); }

  // The trace: one line per happening (scene requests, scenes entered,
  // sounds, analytics events, saves, level errors), for the script player.
  using TraceSink = std::function<void(int64_t timeMs, const std::string& what)>;
  void setTraceSink(TraceSink s) { trace_ = std::move(s); }
  void trace(const std::string& what);
  // Called after the trace when a scene is entered (the game's services set
  // it, to mark where the current scene's sounds begin).
  std::function<void(const std::string& scene)> onSceneEntered;

  // Drawing: windowed frames render themselves; snapshot renders now.
  bool snapshot(const std::filesystem::path& png);

  // The windowed loop: frames every 1/30 s of real time until the program
  // is asked to end. Returns the exit code.
  int runWindowed();

 private:
  void pumpWindowEvents();
  // A key of the window as a key event: the named keys, and paste.
  void queueWindowKey(const SDL_KeyboardEvent& key);
  void frameStart();

  EngineOptions opts_;
  std::unique_ptr<PhysicsWorld> physics_;  // outlives the display tree
  Runtime runtime_;
  Stage stage_;
  Input input_;
  System system_;
  Random random_;
  std::unique_ptr<SceneManager> scenes_;
  std::unique_ptr<Renderer> renderer_;
  std::vector<std::pair<AppEvent, bool>> appEvents_;
  std::vector<std::function<void()>> prologue_;
  std::function<void()> physicsHook_;
  std::vector<std::function<void()>> afterPhysics_;
  std::function<void()> writeBack_;
  TraceSink trace_;
  std::map<int64_t, int> fingerIds_;
  bool mouseDown_ = false;
  bool rendererFailed_ = false;
  bool shownFirstFrame_ = false;  // runWindowed has presented a frame
};

}  // namespace platform

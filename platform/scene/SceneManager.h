#pragma once
// Named scenes. Going to a scene: the new scene's will-enter, the old
// scene's exit, the cross-fade (if any), the new scene's enter, the old
// scene's did-exit. A scene that has exited stays in memory until it is
// removed; removing it runs its destroy only, and the next visit creates it
// anew. Requests are applied at the start of the next frame, never inside
// the handler that asked.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Display.h"
#include "platform/runtime/Runtime.h"

namespace platform {

class Scene {
 public:
  virtual ~Scene() = default;
  Scene() = default;
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // Handlers. Each runs on the main thread at a frame boundary, and may build
  // or remove display objects, start timers (owned by owner()) and ask for
  // another scene.
  virtual void willEnter() {}  // before it shows: build the page
  virtual void enter() {}      // it is on screen
  virtual void exit() {}       // another scene is taking over
  virtual void didExit() {}    // it is off screen
  virtual void destroy() {}    // it is being removed from memory

  const std::string& sceneName() const { return name_; }
  // The scene's own group, shown while the scene is on screen.
  Group& view() { return *view_; }
  std::shared_ptr<Group> viewShared() { return view_; }
  // Owner id of the scene's timers, transitions and frame listeners: they are
  // all cancelled when the scene is removed.
  OwnerId owner() const { return owner_; }

 private:
  friend class SceneManager;
  std::string name_;
  std::shared_ptr<Group> view_;
  OwnerId owner_ = 0;
};

class SceneManager {
 public:
  using Factory = std::function<std::unique_ptr<Scene>()>;
  // Called for every request, known or not: name and effect ("" for none).
  using RequestObserver = std::function<void(const std::string& name, const std::string& effect)>;
  using EnterObserver = std::function<void(const std::string& name)>;

  SceneManager(Runtime& rt, Group& parent);
  ~SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  void registerScene(const std::string& name, Factory f);
  bool isKnown(const std::string& name) const { return factories_.count(name) != 0; }

  // Asks for a scene with no effect ("") or "crossFade" over timeMs. An
  // unknown name is logged and changes nothing.
  void gotoScene(const std::string& name, const std::string& effect = "", TimeMs timeMs = 500);
  // Runs the queued request now (the engine calls it at the frame start).
  void processRequests();

  // Removes an exited scene from memory (its destroy runs).
  void removeScene(const std::string& name);
  // Removes every scene but the current one.
  void removeAll();
  // Ends every scene, the current one included (its exit and did-exit run,
  // then every scene's destroy): for shutting the game down while the
  // services the scenes use are still there.
  void closeAll();

  Scene* current() const { return current_; }
  std::string currentName() const { return current_ ? current_->sceneName() : std::string(); }
  Scene* find(const std::string& name) const;
  bool inTransition() const { return transitioning_; }
  std::vector<std::string> loadedScenes() const;

  RequestObserver onRequest;
  EnterObserver onEnter;

 private:
  struct Request {
    std::string name, effect;
    TimeMs time;
  };
  void change(const Request& r);
  void finish(Scene* oldScene, Scene* newScene);

  Runtime& rt_;
  Group& parent_;
  std::map<std::string, Factory> factories_;
  std::map<std::string, std::unique_ptr<Scene>> scenes_;
  Scene* current_ = nullptr;
  std::vector<Request> pending_;
  bool transitioning_ = false;
  TimerId fadeTimer_ = 0;
  std::function<void()> finishPending_;
};

}  // namespace platform

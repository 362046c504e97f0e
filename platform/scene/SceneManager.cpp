/*
 * Creates scenes on their first visit, keeps them by name and switches between them. gotoScene()
 * only queues a request; processRequests() makes the change. A change calls willEnter() on the new
 * scene and exit() on the old one at once, then enter() and didExit() through finish(), either
 * directly or when a cross-fade ends. Fades run on the Runtime's clock, with the finishing step
 * held in finishPending_ so that the next change or closeAll() can run it early.
 */
#include "platform/scene/SceneManager.h"

#include <cstdio>

#include "platform/system/Log.h"
#include "platform/system/Memory.h"

namespace platform {

SceneManager::SceneManager(Runtime& rt, Group& parent) : rt_(rt), parent_(parent) {}

// Runs no scene callbacks: for exit(), didExit() and destroy() to be called, closeAll() must come
// first.
SceneManager::~SceneManager() {
  for (auto& [name, s] : scenes_) {
    rt_.cancelOwner(s->owner_);
    s->view_->removeSelf();
  }
}

void SceneManager::registerScene(const std::string& name, Factory f) { factories_[name] = std::move(f); }

void SceneManager::gotoScene(const std::string& name, const std::string& effect, TimeMs timeMs) {
  if (onRequest) onRequest(name, effect);
  // Unknown names must stop here, because change() calls the factory without checking that there
  // is one.
  if (!isKnown(name)) {
    platform::log("scene", std::string("no scene named \"") + name + "\"");
    return;
  }
  pending_.push_back({name, effect, timeMs});
}

void SceneManager::processRequests() {
  if (pending_.empty()) return;
  // A later request wins over earlier ones in the same frame.
  Request r = pending_.back();
  // Cleared before change(), whose scene callbacks may queue a request for the next call.
  pending_.clear();
  change(r);
}

Scene* SceneManager::find(const std::string& name) const {
  auto it = scenes_.find(name);
  return it == scenes_.end() ? nullptr : it->second.get();
}

std::vector<std::string> SceneManager::loadedScenes() const {
  std::vector<std::string> out;
  for (auto& [n, s] : scenes_) out.push_back(n);
  return out;
}

void SceneManager::change(const Request& r) {
  // Finish a cross-fade still running before starting the next change.
  if (transitioning_ && finishPending_) {
    // Left running, this timer would run the next fade's finishing step too early.
    rt_.cancelTimer(fadeTimer_);
    auto f = std::move(finishPending_);
    finishPending_ = nullptr;
    f();
  }
  Scene* oldScene = current_;
  if (oldScene && oldScene->sceneName() == r.name) {
    platform::log("scene", std::string("\"") + r.name + "\" is already the current scene");
    return;
  }
  Scene* newScene = find(r.name);
  if (!newScene) {
    auto s = factories_[r.name]();
    // Without a new scene the old one simply stays current.
    if (!s) return;
    s->name_ = r.name;
    s->view_ = Group::create();
    s->view_->name = "scene:" + r.name;
    s->owner_ = rt_.newOwner();
    newScene = s.get();
    scenes_[r.name] = std::move(s);
  }
  parent_.insertObject(newScene->view_);
  // finish() hid this scene if it was left earlier.
  newScene->view_->setVisible(true);
  newScene->view_->setAlpha(1);
  current_ = newScene;
  newScene->willEnter();
  if (oldScene) oldScene->exit();
  bool fade = r.effect == "crossFade" && oldScene && r.time > 0;
  if (!fade) {
    finish(oldScene, newScene);
    return;
  }
  transitioning_ = true;
  newScene->view_->setAlpha(0);
  TransitionDef in{.time = r.time, .alpha = 1.0};
  rt_.addTransition(newScene->view_, in);
  TransitionDef out{.time = r.time, .alpha = 0.0};
  rt_.addTransition(oldScene->view_, out);
  std::string oldName = oldScene->sceneName(), newName = newScene->sceneName();
  // Holds names, not pointers, since the old scene may be removed during the fade; finish()
  // accepts the null that find() then gives.
  finishPending_ = [this, oldName, newName] {
    transitioning_ = false;
    finish(find(oldName), find(newName));
  };
  fadeTimer_ = rt_.addTimer(r.time, [this] {
    if (auto f = std::move(finishPending_)) {
      // A moved-from std::function has no specified state, and change() tests this one, so it is
      // emptied explicitly.
      finishPending_ = nullptr;
      f();
    }
  });
}

void SceneManager::finish(Scene* oldScene, Scene* newScene) {
  transitioning_ = false;
  // enter() may remove other scenes (the old one included): find it again
  // by name afterwards.
  std::string oldName = oldScene ? oldScene->sceneName() : std::string();
  if (newScene) {
    newScene->view_->setAlpha(1);
    if (onEnter) onEnter(newScene->sceneName());
    newScene->enter();
  }
  oldScene = oldName.empty() ? nullptr : find(oldName);
  if (oldScene && oldScene != current_) {
    oldScene->view_->setVisible(false);
    oldScene->view_->setAlpha(1);
    oldScene->didExit();
  }
  releaseFreedMemoryAbove(kKeptFreedMemory);
}

void SceneManager::removeScene(const std::string& name) {
  auto it = scenes_.find(name);
  if (it == scenes_.end()) return;
  if (it->second.get() == current_) {
    platform::log("scene", std::string("not removing the current scene \"") + name + "\"");
    return;
  }
  // Taken out of the map before destroy() runs, so a nested removeScene() of the same name finds
  // nothing.
  auto s = std::move(it->second);
  scenes_.erase(it);
  s->destroy();
  // Comes after destroy(), so anything that started there under this owner is cancelled too.
  rt_.cancelOwner(s->owner_);
  s->view_->removeSelf();
  s.reset();
  releaseFreedMemoryAbove(kKeptFreedMemory);
}

void SceneManager::closeAll() {
  pending_.clear();
  if (transitioning_) {
    rt_.cancelTimer(fadeTimer_);
    auto f = std::move(finishPending_);
    finishPending_ = nullptr;
    transitioning_ = false;
    if (f) f();
  }
  if (Scene* cur = current_) {
    cur->exit();
    cur->didExit();
    // removeScene() refuses the current scene, so this must be cleared before the loop below.
    current_ = nullptr;
  }
  std::vector<std::string> names;
  for (auto& [n, s] : scenes_) names.push_back(n);
  for (auto& n : names) removeScene(n);
}

void SceneManager::removeAll() {
  // Names are collected first because removeScene() erases from the map being walked.
  std::vector<std::string> names;
  for (auto& [n, s] : scenes_)
    if (s.get() != current_) names.push_back(n);
  for (auto& n : names) removeScene(n);
}

}  // namespace platform

#pragma once
// A transaction server on 127.0.0.1 in the test process, and a headless game
// whose build points its transaction host at it.

#include "app/GameServices.h"
#include "app/Settings.h"
#include "app/StartUp.h"
#include "app/TransactionManager.h"
#include "community/CommunityMenuScene.h"
#include "platform/audio/RecordingAudio.h"
#include "platform/engine/Engine.h"
#include "tests/app/game_fixture.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace glorp::test {

// One request the server saw: the endpoint (the query) and the JSON body.
struct SeenRequest {
  std::string endpoint;
  platform::Value body;
};

class FakeTransactionServer {
 public:
  // Answers a request with a body text; "" answers "{}".
  using Responder = std::function<std::string(const std::string& endpoint, const platform::Value& body)>;

  FakeTransactionServer() {
    server_.Post("/tarnix_server", [this](const httplib::Request& req, httplib::Response& res) {
      std::string endpoint = req.params.empty() ? std::string() : req.params.begin()->first;
      platform::Value body = platform::parseJson(req.body).value_or(platform::Value());
      Responder r;
      int status = 200;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        seen_.push_back({endpoint, body});
        // While held, the answer waits (at most 5 s), so a test can look at
        // the state in between without the reply landing first.
        released_.wait_for(lock, std::chrono::seconds(5), [this] { return !held_; });
        r = responder_;
        status = status_;
      }
      std::string text = r ? r(endpoint, body) : std::string();
      res.status = status;
      res.set_content(text.empty() ? "{}" : text, "application/json");
    });
    // One request a connection: the game's queue outlives a test, and its
    // idle connection would hold the server's stop for the keep-alive time.
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() before the listening loop has begun would leave it listening
    // for ever: wait until it runs (bounded).
    for (int i = 0; i < 2000 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~FakeTransactionServer() {
    release();
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }
  std::string host() const { return "http://127.0.0.1:" + std::to_string(port_); }
  void respond(Responder r) {
    std::lock_guard<std::mutex> lock(mutex_);
    responder_ = std::move(r);
  }
  // Requests are seen at once but answered only after release().
  void hold() {
    std::lock_guard<std::mutex> lock(mutex_);
    held_ = true;
  }
  void release() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      held_ = false;
    }
    released_.notify_all();
  }
  // The HTTP status of every later reply (200 at first).
  void answerWithStatus(int status) {
    std::lock_guard<std::mutex> lock(mutex_);
    status_ = status;
  }
  std::vector<SeenRequest> seen() {
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_;
  }
  int count(const std::string& endpoint) {
    int n = 0;
    for (auto& s : seen()) n += s.endpoint == endpoint;
    return n;
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable released_;
  bool held_ = false;
  Responder responder_{};
  int status_ = 200;
  std::vector<SeenRequest> seen_;
};

class CommunityTest : public ::testing::Test {
 protected:
  ~CommunityTest() override { stop(); }

  // A run of the game on the same documents, its transaction host `host`
  // (the fake server's unless given).
  void start(std::optional<std::string> host = std::nullopt) {
    stop();
    platform::EngineOptions eo;
    eo.headless = true;
    eo.resourceRoot = assetRoot();
    eo.documentsDir = docs.path();
    engine = std::make_unique<platform::Engine>(eo);
    engine->system().info().deviceId = "device-7";
    engine->setTraceSink([this](int64_t, const std::string& what) { trace.push_back(what); });
    GameServicesDef def;
    def.build =
        BuildSettings{.transactionHost = host.value_or(server.host()), .backendHost = backendHost, .tweetPage = tweetPage};
    services = startUp(*engine, {.registerScenes = registerScenes, .services = std::move(def)});
  }
  // A run started (as start(host)) and the browser entered; before() runs in
  // between, and the settings are saved before the entry.
  void enterBrowser(const std::function<void()>& before = {}, std::optional<std::string> host = std::nullopt) {
    start(std::move(host));
    if (before) before();
    saveSettings();
    beginGame(*engine, "communitymenu");
    engine->runtime().runFrame();
  }
  community::CommunityMenuScene* browser() {
    return dynamic_cast<community::CommunityMenuScene*>(engine->scenes().current());
  }
  // The run's queue (made by the first call, as the browser's first entry does).
  TransactionManager& transactionManager() { return services->transactions(); }
  // Ends the run; the next run starts without a queue.
  void stop() {
    if (engine) engine->scenes().closeAll();
    services.reset();
    engine.reset();
  }

  // Runs frames (with real time for the network worker) until done() holds;
  // false after 5 s of wall time.
  bool runUntil(const std::function<bool()>& done) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      engine->runtime().runFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  // Runs frames for a short real while, letting stray replies arrive.
  void settle(int frames = 20) {
    for (int i = 0; i < frames; ++i) {
      engine->runtime().runFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  void tap(double x, double y) {
    ++finger_;
    engine->touchAtContent(platform::TouchPhase::Began, finger_, x, y);
    engine->runtime().runFrame();
    engine->touchAtContent(platform::TouchPhase::Ended, finger_, x, y);
    engine->runtime().runFrame();
  }

  platform::DisplayObject* named(const std::string& name) {
    platform::DisplayObject* found = nullptr;
    platform::forEachObject(engine->scenes().current()->view(), [&](platform::DisplayObject& o) {
      if (!found && o.name == name && !o.isRemoved()) found = &o;
    });
    return found;
  }
  std::string textOf(const std::string& name) {
    auto* o = named(name);
    if (!o || o->kind() != platform::ObjectKind::Text) return "<none>";
    return static_cast<platform::TextObject*>(o)->text();
  }
  bool traced(const std::string& line) const {
    for (auto& t : trace)
      if (t == line) return true;
    return false;
  }

  FakeTransactionServer server;
  // The build's tweet page and back end for the next start().
  std::string tweetPage;
  std::string backendHost;
  // The scenes of the next start().
  std::function<void(platform::Engine&, GameServices&)> registerScenes = community::registerCommunityScenes;
  ScratchDir docs;
  std::unique_ptr<platform::Engine> engine;
  std::unique_ptr<GameServices> services;
  std::vector<std::string> trace;
  int finger_ = 0;
};

}  // namespace glorp::test

// The rating screen against a back end on 127.0.0.1 in this process: the
// page, the post's form body and Basic header, the four https tries (which
// fail against the plain server) and three http tries, "Saved!" or "Could
// not connect", and the way back to the browser. Every wait is bounded.

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/Flags.h"
#include "app/ServerHelpers.h"
#include "app/Settings.h"
#include "app/SoundBank.h"
#include "community/rating/RateMenuScene.h"
#include "platform/engine/Engine.h"
#include "tests/app/game_fixture.h"

namespace glorp::test {
namespace {

using namespace std::chrono_literals;

// A back end that answers every post with the same text and keeps what it got.
struct FakeBackEnd {
  explicit FakeBackEnd(std::string answer, int status = 200) : answer(std::move(answer)), status(status) {
    // A TLS hello sent to this plain server must not hold a try for long.
    server.set_read_timeout(0, 200000);
    server.set_keep_alive_timeout(1);
    server.Post("/tarnix_server", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(mutex);
      bodies.push_back(req.body);
      auths.push_back(req.get_header_value("Authorization"));
      queries.push_back(req.has_param("level.getAllLevels"));
      res.status = this->status;
      res.set_content(this->answer, "text/plain");
    });
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    // stop() before the listening loop has begun would leave it listening
    // for ever: wait until it runs (bounded).
    for (int i = 0; i < 2000 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~FakeBackEnd() {
    server.stop();
    thread.join();
  }
  size_t posts() {
    std::lock_guard<std::mutex> lock(mutex);
    return bodies.size();
  }

  std::string answer;
  int status = 200;
  httplib::Server server;
  std::mutex mutex;
  std::vector<std::string> bodies, auths;
  std::vector<bool> queries;
  int port = 0;
  std::thread thread;
};

class NoScene : public platform::Scene {};

class RateMenuTest : public ::testing::Test {
 protected:
  // Starts the game at "ratemenu" for level 42 with the back end at `host`.
  void startAt(const std::string& host) {
    platform::EngineOptions eo;
    eo.headless = true;
    eo.resourceRoot = assetRoot();
    eo.documentsDir = docs.path();
    engine = std::make_unique<platform::Engine>(eo);
    engine->setTraceSink([this](int64_t, const std::string& what) { trace.push_back(what); });
    GameServicesDef def;
    def.build = BuildSettings{.backendHost = host, .backendUser = "rater", .backendPassword = "s3cret"};
    services = startUp(*engine, {.registerScenes =
                                     [](platform::Engine& e, GameServices& s) {
                                       community::registerRateMenuScene(e, s);
                                       e.scenes().registerScene("communitymenu",
                                                                [] { return std::make_unique<NoScene>(); });
                                     },
                                 .services = std::move(def)});
    storeSettings("world_0_42_name", "Bob''s Tower");
    storeSettings("world_0_42_hash", "a b&c=d");
    storeSettings("username", "jo@x.org");
    storeSettings("password", "p&w");
    saveSettings();
    setFlag("currentLevel", 42);
    // The theme plays from the browser.
    switchMusic("music_theme");
    beginGame(*engine, "ratemenu");
    engine->runtime().runFrame();
    engine->runtime().runFrame();
  }
  void TearDown() override {
    if (engine) engine->scenes().closeAll();
    services.reset();
    engine.reset();
  }

  community::RateMenuScene* rateMenu() { return dynamic_cast<community::RateMenuScene*>(engine->scenes().current()); }
  std::string pageText() {
    auto* s = rateMenu();
    auto* t = s ? s->pageText().get() : nullptr;
    return t ? t->text() : "<none>";
  }
  int starsShown() {
    int n = 0;
    platform::forEachObject(engine->scenes().current()->view(), [&](platform::DisplayObject& o) {
      n += o.name.rfind("Rate", 0) == 0 && o.name.size() == 11 && !o.isRemoved();
    });
    return n;
  }
  void tapStar(int rating) {
    const double x = 26 + 192 * (rating - 1) + 69.5, y = 454 + 66;
    engine->touchAtContent(platform::TouchPhase::Began, 1, x, y);
    engine->runtime().runFrame();
    engine->touchAtContent(platform::TouchPhase::Ended, 1, x, y);
    engine->runtime().runFrame();
  }
  // Runs frames (with real time passing for the network) until pred holds
  // or ten seconds pass; answers pred.
  bool runUntil(const std::function<bool()>& pred) {
    auto end = std::chrono::steady_clock::now() + 10s;
    while (!pred() && std::chrono::steady_clock::now() < end) {
      engine->runtime().runFrame();
      std::this_thread::sleep_for(2ms);
    }
    return pred();
  }
  int traced(const std::string& line) {
    int n = 0;
    for (auto& t : trace) n += t == line;
    return n;
  }

  ScratchDir docs;
  std::unique_ptr<platform::Engine> engine;
  std::unique_ptr<GameServices> services;
  std::vector<std::string> trace;
};

TEST_F(RateMenuTest, FourthStarPostsTheRatingAndHashThenSavesAndGoesBack) {
  FakeBackEnd backEnd(R"({"status":"ok"})");
  const std::string host = "127.0.0.1:" + std::to_string(backEnd.port);
  startAt(host);
  ASSERT_NE(rateMenu(), nullptr);
  EXPECT_EQ(pageText(), "Please rate\nBob''s Tower\nfrom 1 (worst) to 5 (best):");
  EXPECT_EQ(starsShown(), 5);
  // The question is drawn in the page-wide box and ends above the stars.
  const platform::TextObject& question = *rateMenu()->pageText().get();
  EXPECT_EQ(question.font, "Coaster");
  EXPECT_EQ(question.wrapWidth, 960);
  EXPECT_LE(question.contentBounds().yMax, 454);
  EXPECT_EQ(question.size, community::fittedRatingTextSize(pageText(), 454));
  EXPECT_EQ(traced("event enter_ratemenu"), 1);
  EXPECT_FALSE(services->sounds().backgroundMusicFile()) << *services->sounds().backgroundMusicFile();

  tapStar(4);
  EXPECT_EQ(starsShown(), 0);
  EXPECT_EQ(pageText(), "Saving...");
  // The shorter text still starts at the page's top-left corner.
  const platform::Bounds b = rateMenu()->pageText().get()->contentBounds();
  EXPECT_NEAR(b.xMin, 0, 1e-6);
  EXPECT_NEAR(b.yMin, 0, 1e-6);
  EXPECT_EQ(rateMenu()->rating(), 4);

  ASSERT_TRUE(runUntil([&] { return pageText() == "Saved!"; })) << pageText();
  // The plain server cannot answer https: four tries there, the fifth over http.
  const auto& urls = rateMenu()->postedAddresses();
  ASSERT_EQ(urls.size(), 5u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(urls[i], "https://" + host + "/tarnix_server?level.getAllLevels");
  EXPECT_EQ(urls[4], "http://" + host + "/tarnix_server?level.getAllLevels");
  ASSERT_EQ(backEnd.posts(), 1u);
  EXPECT_EQ(backEnd.bodies[0], "user=jo%40x.org&pass=p%26w&rating=4&hash=a%20b%26c%3Dd");
  EXPECT_EQ(backEnd.auths[0], platform::basicAuthorization("rater", "s3cret"));
  EXPECT_TRUE(backEnd.queries[0]);

  EXPECT_EQ(traced("goto communitymenu crossFade"), 0);
  ASSERT_TRUE(runUntil([&] { return traced("goto communitymenu crossFade") == 1; }));
}

// A back end that never answers JSON, one that answers JSON with a failed
// status, or none at all: seven posts, then "Could not connect" for 500 ms
// and the browser.
TEST_F(RateMenuTest, SevenFailedPostsShowCouldNotConnectThenGoBack) {
  FakeBackEnd backEnd("<html>busy</html>");
  FakeBackEnd failing(R"({"status":"ok"})", 500);
  const std::string live = "127.0.0.1:" + std::to_string(backEnd.port);
  const std::string failed = "127.0.0.1:" + std::to_string(failing.port);
  for (const std::string& host : {live, failed, std::string()}) {
    SCOPED_TRACE("host " + host);
    TearDown();
    trace.clear();
    startAt(host);
    ASSERT_NE(rateMenu(), nullptr);
    tapStar(2);
    ASSERT_TRUE(runUntil([&] { return pageText() == "Could not connect"; })) << pageText();
    const platform::TimeMs failedAt = engine->runtime().now();
    const auto urls = rateMenu()->postedAddresses();
    ASSERT_EQ(urls.size(), 7u);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(urls[i].rfind(i < 4 ? "https://" : "http://", 0), 0u) << urls[i];
    EXPECT_EQ(traced("goto communitymenu crossFade"), 0);
    ASSERT_TRUE(runUntil([&] { return traced("goto communitymenu crossFade") == 1; }));
    EXPECT_GE(engine->runtime().now() - failedAt, 450);
  }
  // Only the live back ends' three http posts reached them.
  EXPECT_EQ(backEnd.posts(), 3u);
  EXPECT_EQ(failing.posts(), 3u);
}

}  // namespace
}  // namespace glorp::test

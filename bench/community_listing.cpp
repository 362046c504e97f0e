// The community browser showing a listing, headless: a transaction server on
// 127.0.0.1 in this process answers the listing with N records (5, or 600 of
// which the browser shows its most, 500 cards), and once the cards are made
// each iteration is one frame of the browser (drawn:0), or the frame and its
// draw by the headless renderer (drawn:1). The frame must not grow with the
// cards off screen: compare 5 and 600 records. Counters: cards (made) and slowest_ms (the slowest frame of the run).

#include "app/GameServices.h"
#include "app/SceneNames.h"
#include "app/StartUp.h"
#include "community/CommunityMenuScene.h"
#include "platform/codec/Value.h"
#include "platform/engine/Engine.h"
#include "platform/render/Renderer.h"
#include "platform/system/Paths.h"

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Answers every listing with `records` levels.
class ListingServer {
 public:
  explicit ListingServer(int records) {
    platform::Value contents = platform::Value::array();
    for (int i = 1; i <= records; ++i)
      contents.push_back({{"name", "Level " + std::to_string(i)}, {"author", "bench"}, {"id", i}, {"rating", 3}});
    const std::string listing = platform::Value{{"contents", contents}}.dump();
    server_.Post("/tarnix_server", [listing](const httplib::Request& req, httplib::Response& res) {
      const bool all = !req.params.empty() && req.params.begin()->first == "level.getAllLevels";
      res.set_content(all ? listing : std::string("{}"), "application/json");
    });
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    for (int i = 0; i < 2000 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~ListingServer() {
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }
  ListingServer(const ListingServer&) = delete;
  ListingServer& operator=(const ListingServer&) = delete;
  std::string host() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

int countCards(platform::DisplayObject& root) {
  int n = 0;
  platform::forEachObject(root, [&](platform::DisplayObject& o) {
    const bool card = o.name.size() > 4 && o.name.rfind("card", 0) == 0 &&
                      o.name.find_first_not_of("0123456789", 4) == std::string::npos;
    n += card && !o.isRemoved();
  });
  return n;
}

void BM_CommunityListingFrame(benchmark::State& state) {
  ListingServer server(static_cast<int>(state.range(0)));
  const bool drawn = state.range(1) != 0;
  char tmpl[] = "/tmp/glorp-bench-listing-XXXXXX";
  const char* docs = mkdtemp(tmpl);
  if (!docs) {
    state.SkipWithError("no scratch folder");
    return;
  }
  int cards = 0;
  double slowest = 0;
  {
    platform::EngineOptions eo;
    eo.headless = true;
    eo.resourceRoot = platform::System::defaultResourceRoot(nullptr);
    eo.documentsDir = docs;
    auto engine = std::make_unique<platform::Engine>(eo);
    glorp::GameServicesDef def;
    def.build = glorp::BuildSettings{.transactionHost = server.host()};
    auto services = glorp::startUp(
        *engine, {.registerScenes = glorp::community::registerCommunityScenes, .services = std::move(def)});
    glorp::beginGame(*engine, glorp::kCommunityMenuSceneName);
    // Frames with real time for the network worker until the cards are made.
    const auto until = Clock::now() + std::chrono::seconds(10);
    auto browser = [&] { return dynamic_cast<glorp::community::CommunityMenuScene*>(engine->scenes().current()); };
    do {
      engine->runtime().runFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      cards = browser() ? countCards(browser()->view()) : 0;
    } while ((!browser() || browser()->loading() || cards == 0) && Clock::now() < until);
    platform::Renderer* renderer = engine->renderer();
    if (cards == 0 || !renderer) {
      state.SkipWithError("the listing does not show");
    } else {
      for (auto _ : state) {
        const auto t0 = Clock::now();
        engine->runtime().runFrame();
        if (drawn) renderer->render(engine->stage());
        slowest = std::max(slowest, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
      }
    }
    engine->scenes().closeAll();
    services.reset();
    engine.reset();
  }
  std::error_code ec;
  std::filesystem::remove_all(docs, ec);
  state.counters["cards"] = cards;
  state.counters["slowest_ms"] = slowest;
}

BENCHMARK(BM_CommunityListingFrame)
    ->ArgNames({"records", "drawn"})
    ->ArgsProduct({{5, 600}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

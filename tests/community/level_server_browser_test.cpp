// The game's own community code against glorp-level-server (its own
// process): the handshake, the browser's listing, a download handed over
// to world 0, and the rating screen's post reaching the back end.

#include <filesystem>
#include <httplib.h>

#include "app/Flags.h"
#include "community/rating/RateMenuScene.h"
#include "tests/community/community_fixture.h"
#include "tests/tools/level_server_process.h"

namespace glorp::test {
namespace {

using platform::Value;

class LevelServerBrowserTest : public CommunityTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(levels.start()) << levels.log();
    backendHost = levels.address();
    registerScenes = [](platform::Engine& e, GameServices& s) {
      community::registerCommunityScenes(e, s);
      community::registerRateMenuScene(e, s);
    };
    start(levels.address());
  }
  community::CommunityMenuScene* browser() {
    return dynamic_cast<community::CommunityMenuScene*>(engine->scenes().current());
  }
  // The server's listing, read over HTTP.
  Value listing() {
    httplib::Client c("127.0.0.1", levels.port());
    auto r = c.Post("/tarnix_server?level.getAllLevels", R"({"params": {"category": "all"}})", "application/json");
    return r ? platform::parseJson(r->body).value_or(Value()).value("contents", Value::array()) : Value::array();
  }

  LevelServerProcess levels;
};

TEST_F(LevelServerBrowserTest, ListsDownloadsAndRatesALevelFromTheServer) {
  beginGame(*engine, "communitymenu");
  engine->runtime().runFrame();
  // The handshake gives the player an identity; the listing follows it.
  ASSERT_TRUE(runUntil([&] { return browser() && !browser()->loading() && textOf("status") != "Loading..."; }));
  EXPECT_EQ(textOf("status"), "Meadow Toss by Ann");
  EXPECT_NE(named("card2"), nullptr);
  EXPECT_EQ(named("card3"), nullptr);
  const Value identity = services->settings().savedValue("userInfo").value_or(Value());
  EXPECT_TRUE(platform::find(identity, "pid") && platform::find(identity, "ssotoken")) << identity.dump();

  // The selected card downloads the level file as it is in the folder.
  tap(363 + 113, 215 + 154);
  ASSERT_TRUE(runUntil([&] { return traced("goto interLevel crossFade"); }));
  const Value meadow = listing()[0];
  const int64_t id = meadow.value("id", int64_t(0));
  const std::string file = "com.glorp.toss.W0L" + std::to_string(id) + ".tmx";
  EXPECT_EQ(readWhole(docs.path() / file), readWhole(levels.levels() / "meadow.tmx"));
  EXPECT_EQ(services->settings().savedValue("world_0_" + std::to_string(id) + "_name"), Value("Meadow Toss"));
  EXPECT_EQ(services->settings().savedValue("world_0_" + std::to_string(id) + "_hash"), meadow["md5"]);
  EXPECT_EQ(getFlag("currentLevel"), Value(id));
  EXPECT_EQ(getFlag("needToRate"), Value(true));
  EXPECT_EQ(meadow.value("playCount", 0), 1);

  // Rated: the https tries fail on the plain-http server, the first http one is saved.
  engine->scenes().gotoScene("ratemenu");
  engine->runtime().advanceWithFrames(100);
  auto* rating = dynamic_cast<community::RateMenuScene*>(engine->scenes().current());
  ASSERT_NE(rating, nullptr);
  tap(602 + 69, 454 + 66);  // the fourth star
  ASSERT_TRUE(runUntil([&] { return rating->pageText() && rating->pageText()->text() != "Saving..."; }));
  EXPECT_EQ(rating->pageText()->text(), "Saved!");
  EXPECT_DOUBLE_EQ(listing()[0].value("rating", 0.0), 4);
}

TEST_F(LevelServerBrowserTest, ANewRunVerifiesTheStoredIdentity) {
  beginGame(*engine, "communitymenu");
  engine->runtime().runFrame();
  ASSERT_TRUE(runUntil([&] { return browser() && !browser()->loading(); }));
  const auto first = services->settings().savedValue("userInfo");
  ASSERT_TRUE(first);
  // The next run sends "verifysso"; a good identity comes back unchanged.
  start(levels.address());
  beginGame(*engine, "communitymenu");
  engine->runtime().runFrame();
  ASSERT_TRUE(runUntil([&] { return browser() && !browser()->loading(); }));
  EXPECT_EQ(textOf("status"), "Meadow Toss by Ann");
  EXPECT_EQ(services->settings().savedValue("userInfo"), first);
  EXPECT_NE(levels.log().find("POST /tarnix_server?verifysso 200"), std::string::npos) << levels.log();
}

}  // namespace
}  // namespace glorp::test

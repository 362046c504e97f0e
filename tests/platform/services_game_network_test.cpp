/*
 * Takes a scripted game network through sign-in, loading, resetting and unlocking achievements,
 * and checks both the log of requests and the frame in which a reply is heard. Answers to loads
 * are queued by the test beforehand; replies and sign-in events pass through the TestQueue, so
 * listeners run in runFrame(), even when a request is made from inside another listener. A sign-in
 * event can be fired only after init().
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/services/ScriptedGameNetwork.h"
#include "services_test_queue.h"

using nlohmann::json;
using platform::AchievementUnlock;
using platform::GameNetworkEvent;
using platform::ScriptedGameNetwork;

namespace {

struct ScriptedGameNetworkTest : testing::Test {
  TestQueue queue;
  // Must stay below queue: the poster holds a pointer to the queue, which therefore has to be
  // built first and destroyed last.
  ScriptedGameNetwork network{queue.poster()};
  std::vector<std::string> heard;  // "<listener>:<type>:<data>"

  platform::GameNetworkListener recorder(std::string who) {
    // The name is captured by value because the listener runs after recorder() has returned. An
    // event without data is written as "null".
    return [this, who](const GameNetworkEvent& e) { heard.push_back(who + ":" + e.type + ":" + e.data.dump()); };
  }
  std::vector<std::string> requestNames() const {
    std::vector<std::string> names;
    for (const auto& r : network.requests()) names.push_back(r.name);
    return names;
  }
};

}  // namespace

TEST_F(ScriptedGameNetworkTest, SignInThenSyncRepliesComeOnLaterFramesInRequestOrder) {
  // These flags are true only while the request call is running, so a listener called directly
  // from within it would see true and fail.
  bool inLoadCall = false;
  bool inResetCall = false;
  auto reset = [&](const GameNetworkEvent& e) {
    EXPECT_FALSE(inResetCall) << "reply delivered inside the request";
    heard.push_back("reset:" + e.type);
    // Asked for inside the reset reply, so it comes last in the log. It has no listener and posts
    // nothing, which is why pending() is 0 after the third frame.
    network.unlockAchievement({.identifier = "com.kestrova.toss.break", .showsCompletionBanner = true});
  };
  auto sync = [&](const GameNetworkEvent& e) {
    EXPECT_FALSE(inLoadCall) << "reply delivered inside the request";
    heard.push_back("sync:" + e.type + ":" + e.data.dump());
    inResetCall = true;
    network.resetAchievements(reset);
    inResetCall = false;
  };
  auto signIn = [&](const GameNetworkEvent& e) {
    heard.push_back("signIn:" + e.type + ":" + e.data.dump());
    // An event with null data, such as a sign-out, must not start a load.
    if (e.data.is_null()) return;
    inLoadCall = true;
    network.loadAchievements(sync);
    inLoadCall = false;
  };

  json completed = json::array({json{{"identifier", "com.kestrova.toss.float"}, {"isCompleted", true}}});
  network.queueAchievementsReply(completed);
  network.init("gamecenter", signIn);
  EXPECT_TRUE(network.initialised());
  ASSERT_TRUE(network.fireSignIn(json{{"playerID", "G:1"}}));
  EXPECT_TRUE(heard.empty()) << "nothing is heard before the next frame";

  // Each frame runs one step: frame 1 hears the sign-in and asks for the load, frame 2 hears the
  // load and asks for the reset, frame 3 hears the reset. A request made during a frame has its
  // reply posted to the next one.
  queue.runFrame();
  EXPECT_EQ(heard, (std::vector<std::string>{R"(signIn:init:{"playerID":"G:1"})"}));
  queue.runFrame();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[1], "sync:loadAchievements:" + completed.dump());
  queue.runFrame();
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard[2], "reset:resetAchievements");
  EXPECT_EQ(queue.pending(), 0u);

  EXPECT_EQ(requestNames(),
            (std::vector<std::string>{"init", "loadAchievements", "resetAchievements", "unlockAchievement"}));
  const auto& reqs = network.requests();
  EXPECT_EQ(reqs[0].params, (json{{"provider", "gamecenter"}}));
  EXPECT_TRUE(reqs[1].hasListener);
  EXPECT_TRUE(reqs[2].hasListener);
  // The caller gave no percentage; the request is logged with 100.0 filled in.
  EXPECT_EQ(reqs[3].params, (json{{"identifier", "com.kestrova.toss.break"},
                                  {"percentComplete", 100.0},
                                  {"showsCompletionBanner", true}}));
}

TEST_F(ScriptedGameNetworkTest, QueuedRepliesAreUsedInOrderAndThenNothingAnswers) {
  // An empty list and an answer without data are different replies, heard as "[]" and "null". The
  // third load finds no reply left, so its listener stays silent, yet the request is still logged.
  network.queueAchievementsReply(json::array());
  network.queueAchievementsReply(json());  // an answer without data
  network.loadAchievements(recorder("first"));
  network.loadAchievements(recorder("second"));
  network.loadAchievements(recorder("third"));
  queue.runFrame();
  queue.runFrame();
  EXPECT_EQ(heard, (std::vector<std::string>{"first:loadAchievements:[]", "second:loadAchievements:null"}));
  EXPECT_EQ(network.requests().size(), 3u);
}

TEST_F(ScriptedGameNetworkTest, SignInEventsNeedInitAndGoToTheLatestListener) {
  EXPECT_FALSE(network.fireSignIn());
  network.init("gamecenter", recorder("old"));
  // A second init() replaces the listener. The sign-out then reaches "new" alone, as an event of
  // type "init" with null data.
  network.init("gamecenter", recorder("new"));
  ASSERT_TRUE(network.fireSignOut());
  queue.runFrame();
  EXPECT_EQ(heard, (std::vector<std::string>{"new:init:null"}));

  network.resetAchievements();  // without a listener: nothing is posted
  network.showAchievements();
  EXPECT_EQ(queue.pending(), 0u);
  EXPECT_FALSE(network.requests().back().hasListener);
  EXPECT_EQ(network.requests().back().name, "showAchievements");
}

TEST(ScriptedGameNetwork, ReplyPostedBeforeTheNetworkIsGoneStillArrivesSafely) {
  TestQueue queue;
  // Declared outside the block because the listener writes to it after the network is destroyed.
  // The posted reply must therefore carry all it needs and not reach back into the network.
  int heard = 0;
  {
    ScriptedGameNetwork network(queue.poster());
    network.queueAchievementsReply(json::array());
    network.loadAchievements([&](const GameNetworkEvent&) { ++heard; });
  }
  queue.runFrame();
  EXPECT_EQ(heard, 1);
}

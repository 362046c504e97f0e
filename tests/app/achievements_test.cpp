// The achievement catalogue and its sync with the game network, the
// settings box being the master.

#include <gtest/gtest.h>

#include <set>

#include "app/Achievements.h"
#include "app/Settings.h"
#include "game_fixture.h"

using glorp::test::GameFixture;
using platform::Value;

namespace {

// Checks the achievement catalogue, then drives a game fixture with a scripted network to see
// which requests the sync sends after a sign-in. The stored settings say what is earned, the
// queued "loadAchievements" reply says what the network holds, and the requests recorded after
// some running time are turned into short texts and compared. The last tests cover signing out and
// a reply that comes after the services are destroyed. Settings and reply must be in place before
// the sign-in is fired.
TEST(Achievements, CatalogueInOrderWithItsTexts) {
  auto ids = glorp::getAchievementList();
  auto names = glorp::getAchievementNames();
  auto texts = glorp::getAchievementDescriptions();
  ASSERT_EQ(ids.size(), 22u);
  ASSERT_EQ(names.size(), 22u);
  ASSERT_EQ(texts.size(), 22u);
  EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 22u);
  EXPECT_EQ(ids.front(), "beat_world_1");
  EXPECT_EQ(names.front(), "Field Ranger");
  EXPECT_EQ(texts.front(), "Soften the Soft Meadows");
  EXPECT_EQ(ids[4], "beat_world_5");
  EXPECT_EQ(names[4], "Lab-O-Ra-Dor");
  EXPECT_EQ(texts[4], "Break Crumpet's Lab");
  EXPECT_EQ(texts[12], "Explode 5 Explosives w/1 Zida");
  EXPECT_EQ(ids[13], "break");
  EXPECT_EQ(names[17], "Pennyless");
  EXPECT_EQ(ids.back(), "float");
  EXPECT_EQ(texts.back(), "Float on a Current for 5 Seconds");
  EXPECT_EQ(glorp::achievementIdentifier("float"), "com.kestrova.toss.float");
}

// One element of the network's reply, carrying the long identifier that the network knows rather
// than the short catalogue id.
Value entry(const std::string& id, bool done) {
  return Value{{"identifier", glorp::achievementIdentifier(id)}, {"isCompleted", done}};
}

// An empty expected list still requires the load, but nothing may be sent after it.
struct SyncCase {
  const char* name;
  std::vector<std::string> stored;  // achievement ids held as earned
  Value reply;                      // the network's "loadAchievements" data
  std::vector<std::string> expected;  // requests after the sign-in's load, "unlock <id>" or "reset"
};

// An earned entry on the network that the store lacks leads to a reset, and the reset wipes the
// rest too, so the stored ones are unlocked again. With "break" and "float" earned there and
// "float" and "beat_world_2" stored, the requests are reset, unlock beat_world_2, unlock float.
TEST(Achievements, SyncTable) {
  const std::vector<SyncCase> cases = {
      {"stored one, network none", {"break"}, Value::array(), {"unlock break"}},
      {"network holds one the store lacks", {}, Value::array({entry("float", true)}), {"reset"}},
      {"only the missing one is unlocked",
       {"float", "no_touch"},
       Value::array({entry("float", true), entry("no_touch", false)}),
       {"unlock no_touch"}},
      {"the first entry counts like the others", {"beat_world_1"}, Value::array({entry("beat_world_1", true)}), {}},
      {"an entry without identifier is ignored",
       {},
       Value::array({Value{{"isCompleted", true}}, Value{{"identifier", 5}, {"isCompleted", true}}}),
       {}},
      {"no data is an empty list", {"use_powerup", "break"}, Value(), {"unlock break", "unlock use_powerup"}},
      {"reset then re-unlock the stored ones in catalogue order",
       {"float", "beat_world_2"},
       Value::array({entry("break", true), entry("float", true)}),
       {"reset", "unlock beat_world_2", "unlock float"}},
      {"unknown identifiers change nothing", {}, Value::array({Value{{"identifier", "x"}, {"isCompleted", true}}}), {}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameFixture g;
    g.start({.platform = "iPhone OS"});
    for (auto& id : c.stored) glorp::storeSettings(glorp::achievementKey(id), true);
    g.network->queueAchievementsReply(c.reply);
    ASSERT_TRUE(g.network->fireSignIn());
    g.runMs(200);
    EXPECT_TRUE(glorp::isLoggedIntoGameCenter());
    std::vector<std::string> got;
    bool loaded = false;
    for (auto& r : g.network->requests()) {
      if (r.name == "loadAchievements") {
        EXPECT_TRUE(r.hasListener);
        loaded = true;
      } else if (r.name == "resetAchievements") {
        EXPECT_TRUE(r.hasListener);
        got.push_back("reset");
      } else if (r.name == "unlockAchievement") {
        const Value* ident = platform::find(r.params, "identifier");
        const Value* banner = platform::find(r.params, "showsCompletionBanner");
        ASSERT_TRUE(ident && banner);
        EXPECT_EQ(*banner, Value(true));
        // A text shorter than the prefix makes substr throw, so a missing or odd identifier fails
        // the test instead of slipping through.
        got.push_back("unlock " + platform::asText(*ident).value_or("").substr(std::string("com.kestrova.toss.").size()));
      }
    }
    EXPECT_TRUE(loaded);
    // Order counts here: the reset has to come before the unlocks, or it would wipe them again.
    EXPECT_EQ(got, c.expected);
  }
}

TEST(Achievements, SignOutLeavesTheNetworkAlone) {
  GameFixture g;
  g.start({.platform = "iPhone OS"});
  g.network->fireSignIn();
  g.runMs(100);
  EXPECT_TRUE(glorp::isLoggedIntoGameCenter());
  // Forgets the requests of the sign-in, so that any left at the end come from signing out.
  g.network->clearRequests();
  g.network->fireSignOut();
  g.runMs(100);
  EXPECT_FALSE(glorp::isLoggedIntoGameCenter());
  EXPECT_TRUE(g.network->requests().empty());
}

TEST(Achievements, AReplyAfterTheServicesAreGoneIsDropped) {
  GameFixture g;
  g.start({.platform = "iPhone OS"});
  // The listener is taken while the services live and called once they are freed, so it must
  // notice by itself that its owner is gone.
  platform::GameNetworkListener late = g.services->achievements().syncListener();
  g.services.reset();
  late({"loadAchievements", Value::array({entry("float", true)})});  // must not touch freed state
  SUCCEED();
}

}  // namespace

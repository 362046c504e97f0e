// The settings wrappers, flags and run state, start-up's own writes, and the
// application events.

#include <gtest/gtest.h>

#include "app/Achievements.h"
#include "app/Flags.h"
#include "app/Settings.h"
#include "game_fixture.h"

using glorp::test::GameFixture;
using platform::Value;

namespace {

// The tests drive the game through its free functions for settings, flags and events, then look at
// the result in memory, on disk or in the fixture's trace. Calling start() a second time makes a
// new engine and new services on the same documents, so what is still there afterwards must have
// been saved. The trace belongs to the fixture and outlives such a restart, which is why tests
// that count saves of a later run clear it first. Queued events and posted functions take effect
// when a frame runs.
struct RoundTrip {
  const char* key;
  Value value;
};

// The table holds values that a careless store would change. For example 9007199254740993 is 2^53
// + 1, which a double cannot hold: passing through one would give 9007199254740992. The quotes,
// line breaks and backslashes would show faulty escaping, and 0, false and "" must not be taken
// for absent.
TEST(Settings, ValuesKeepTheirExactTypeAcrossASaveAndAFreshRun) {
  const std::vector<RoundTrip> cases = {
      {"isMusicOn", false},
      {"flagTrue", true},
      {"worlds", 3},
      {"inventory_coin", 0},
      {"negative", -1},
      {"big", int64_t{9007199254740993}},
      {"fraction", 2.5},
      {"tiny", 1e-300},
      {"empty", ""},
      {"quotes", "it's a \"level\"; DROP TABLE items; --"},
      {"lines", "line one\nline two\ttab \\ backslash"},
      {"unicode", "caf\xC3\xA9 \xE2\x98\x83"},
      {"world_0_17_name", "Bob''s level"},
      {"userInfo", Value{{"pid", "p-123"}, {"ssotoken", "tok&=?"}}},
  };
  GameFixture g;
  g.start();
  for (auto& c : cases) glorp::storeSettings(c.key, c.value);
  glorp::saveSettings();
  g.start();  // a new run: fresh engine and services on the same documents
  for (auto& c : cases) {
    SCOPED_TRACE(c.key);
    Value got = glorp::retrieveSettings(c.key);
    EXPECT_EQ(got, c.value);
    // The type is compared as well because equality of values may not tell an integer 3 from a
    // fraction 3.0.
    EXPECT_EQ(got.type(), c.value.type());
    if (c.value.is_number()) {
      EXPECT_EQ(got.is_number_integer(), c.value.is_number_integer());
    }
  }
}

// Disk holds worlds = 4 when the first run ends. The later 2, the scratch key and the removal of
// isSoundOn exist in memory alone, so the second run sees none of them.
TEST(Settings, UnsavedChangesAreGoneInTheNextRunAndAbsentKeysReadAsNothing) {
  GameFixture g;
  g.start();
  glorp::storeSettings("worlds", 4);
  glorp::saveSettings();
  glorp::storeSettings("worlds", 2);
  glorp::storeSettings("scratch", "x");
  glorp::removeSettings("isSoundOn");
  EXPECT_TRUE(glorp::retrieveSettings("never").is_null());
  g.start();
  EXPECT_EQ(glorp::retrieveSettings("worlds"), Value(4));
  EXPECT_TRUE(glorp::retrieveSettings("scratch").is_null());
  EXPECT_EQ(glorp::retrieveSettings("isSoundOn"), Value(true));
  glorp::storeSettings("worlds", nullptr);  // storing nothing removes the key
  EXPECT_EQ(glorp::getItemsSettings().count("worlds"), 0u);
  glorp::clearSettings();
  EXPECT_TRUE(glorp::getItemsSettings().empty());
}

TEST(Settings, SavesOfOneFrameAreWrittenOnceAtItsEnd) {
  GameFixture g;
  g.start();
  // Drops the save made by start-up, so the counts below begin at zero.
  g.trace.clear();
  std::optional<Value> onDiskDuringTheFrame;
  // The posted function runs inside runFrame(), which is what puts its three saves within one
  // frame. Its captures are references to locals, so the frame must run before this test returns.
  g.engine->runtime().post([&] {
    for (int worlds = 1; worlds <= 3; ++worlds) {
      glorp::storeSettings("worlds", worlds);
      glorp::saveSettings();
    }
    onDiskDuringTheFrame = g.services->settings().savedValue("worlds");
  });
  g.engine->runtime().runFrame();
  EXPECT_EQ(onDiskDuringTheFrame, std::nullopt);
  // Three store-and-save pairs become one write, made after the function has ended, so it carries
  // the last value, 3. That value also proves that the posted function ran.
  EXPECT_EQ(g.count("save"), 1);
  EXPECT_EQ(g.services->settings().savedValue("worlds"), Value(3));
  // Outside a frame a save is written at once.
  glorp::storeSettings("worlds", 4);
  glorp::saveSettings();
  EXPECT_EQ(g.count("save"), 2);
  EXPECT_EQ(g.services->settings().savedValue("worlds"), Value(4));
}

// Start-up stores both missing keys before it saves, so a new folder costs one save and not two.
// Comparing the whole box also shows that nothing else is written on a first run.
TEST(StartUp, AFreshInstallHoldsTheTwoSoundKeysSavedOnce) {
  GameFixture g;
  g.start();
  EXPECT_EQ(g.count("save"), 1);
  auto saved = g.services->settings().savedItems();
  EXPECT_EQ(saved, (platform::StorageBox::Items{{"isMusicOn", true}, {"isSoundOn", true}}));
}

TEST(StartUp, StoredSoundKeysSurviveAndNothingIsSaved) {
  GameFixture g;
  g.start();
  glorp::storeSettings("isMusicOn", false);
  glorp::saveSettings();
  // The first run and the call above have left saves in the trace; without this the zero below
  // could not hold.
  g.trace.clear();
  g.start();
  EXPECT_EQ(g.count("save"), 0);
  EXPECT_EQ(glorp::retrieveSettings("isMusicOn"), Value(false));
  EXPECT_EQ(glorp::retrieveSettings("isSoundOn"), Value(true));
}

TEST(StartUp, OnlyTheMissingSoundKeyIsStored) {
  GameFixture g;
  g.start();
  glorp::storeSettings("isSoundOn", false);
  // The removal must be saved too, or the next run would find the key on disk and have nothing to
  // fill in.
  glorp::removeSettings("isMusicOn");
  glorp::saveSettings();
  g.trace.clear();
  g.start();
  EXPECT_EQ(g.count("save"), 1);
  EXPECT_EQ(g.services->settings().savedValue("isMusicOn"), Value(true));
  EXPECT_EQ(g.services->settings().savedValue("isSoundOn"), Value(false));
}

// Start-up reserves one audio channel, which keeps ordinary effects off it.
TEST(StartUp, ReservesTheMusicChannelAndTurnsOnMultitouch) {
  GameFixture g;
  g.start();
  bool reserved = false;
  for (auto& c : g.audio->calls())
    if (c.op == platform::AudioCall::Op::ReserveChannels && c.count == 1) reserved = true;
  EXPECT_TRUE(reserved);
  EXPECT_TRUE(g.engine->input().multitouch());
}

TEST(Flags, NothingClearsAFlagAndFlagsDoNotOutliveTheRun) {
  GameFixture g;
  g.start();
  EXPECT_TRUE(glorp::getFlag("currentWorld").is_null());
  glorp::setFlag("currentWorld", 2);
  glorp::setFlag("skipPan", true);
  EXPECT_EQ(glorp::getFlag("currentWorld"), Value(2));
  glorp::setFlag("skipPan", nullptr);
  EXPECT_TRUE(glorp::getFlag("skipPan").is_null());
  // Setting null erases the entry and does not keep a null one: of the two flags set, currentWorld
  // is the one left.
  EXPECT_EQ(g.services->flags().size(), 1u);
  g.start();
  EXPECT_TRUE(glorp::getFlag("currentWorld").is_null());
}

TEST(RunState, LevelCountAndLevelLoadedState) {
  GameFixture g;
  g.start();
  EXPECT_EQ(glorp::getNumLevels(), 9);
  EXPECT_FALSE(glorp::getLevelLoaded());
  glorp::setLevelLoaded(true);
  EXPECT_TRUE(glorp::getLevelLoaded());
  glorp::setLevelLoaded(false);
  EXPECT_FALSE(glorp::getLevelLoaded());
}

TEST(AppEvents, ExitEndsTheProgramOnlyOnADevice) {
  // The environment is the sole difference between the two rounds; the event and the frame that
  // delivers it are the same.
  for (const char* env : {"device", "simulator"}) {
    SCOPED_TRACE(env);
    GameFixture g;
    g.start({.environment = env});
    g.engine->queueAppEvent(platform::AppEvent::Exit);
    g.engine->runtime().runFrame();
    EXPECT_EQ(g.engine->system().exitRequested(), std::string(env) == "device");
  }
}

TEST(AppEvents, SuspendAndResumePauseAndResumeAllAudio) {
  GameFixture g;
  g.start();
  // Start-up has already made audio calls. Clearing them allows the exact comparison below, where
  // one extra call or a swapped order would fail.
  g.audio->clearCalls();
  g.engine->queueAppEvent(platform::AppEvent::Suspend);
  g.engine->runtime().runFrame();
  g.engine->queueAppEvent(platform::AppEvent::Resume);
  g.engine->runtime().runFrame();
  std::vector<platform::AudioCall::Op> ops;
  for (auto& c : g.audio->calls()) ops.push_back(c.op);
  EXPECT_EQ(ops, (std::vector<platform::AudioCall::Op>{platform::AudioCall::Op::PauseAll,
                                                       platform::AudioCall::Op::ResumeAll}));
}

TEST(AppEvents, TheGameNetworkStartsOnlyOnIPhoneOSAndTwiceThere) {
  for (const char* name : {"iPhone OS", "Linux", "Android", "Win"}) {
    SCOPED_TRACE(name);
    GameFixture g;
    g.start({.platform = name});
    glorp::beginGame(*g.engine);
    // Gives the requests time to be made, since the network works through functions posted to the
    // runtime.
    g.runMs(100);
    int inits = 0;
    // The comparison adds 1 for a match and 0 otherwise, so other requests are ignored.
    for (auto& r : g.network->requests()) inits += r.name == "init";
    EXPECT_EQ(inits, std::string(name) == "iPhone OS" ? 2 : 0);
    EXPECT_FALSE(glorp::isLoggedIntoGameCenter());
  }
}

}  // namespace

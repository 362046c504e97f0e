// The sound bank: names, suffixes, loading once, and the music switches on
// the recording backend with the virtual clock.

#include <gtest/gtest.h>

#include "app/SoundBank.h"
#include "game_fixture.h"

using glorp::SoundBank;
using glorp::test::GameFixture;
using Op = platform::AudioCall::Op;

namespace {

// The tests cover the bank's pure name rules, then its loading and music switching as seen in the
// list of calls kept by the recording backend. A typical test notes the length of that list, acts
// on the bank, moves the virtual clock with runMs and examines the calls added since. A music
// switch stops what has to stop at once, but starts the new stream after a delay of 100 ms.
// Nothing plays until the clock is advanced, and a later switch within the delay replaces the
// earlier one.
TEST(SoundBank, SuffixByPlatform) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"Linux", ".ogg"}, {"Android", ".ogg"}, {"Win", ".ogg"}, {"iPhone OS", ".m4a"}, {"Mac OS X", ".m4a"}, {"", ".m4a"},
  };
  for (auto& [name, suffix] : cases) EXPECT_EQ(SoundBank::suffixFor(name), suffix) << name;
}

// A name is lower-cased and accepted if it is made of plain letters, digits and underscores. Dots,
// slashes, colons, spaces and non-ASCII bytes give nullopt, so a name can neither leave the sound
// folder nor bring its own suffix.
TEST(SoundBank, NamesThatMayReachAFile) {
  const std::vector<std::pair<const char*, std::optional<std::string>>> cases = {
      {"coin", "coin"},
      {"Glorp_OLLY_Touch", "glorp_olly_touch"},
      {"crack_4", "crack_4"},
      {"", std::nullopt},
      {"../coin", std::nullopt},
      {"sub/coin", std::nullopt},
      {"coin.ogg", std::nullopt},
      {"c:oin", std::nullopt},
      {"co in", std::nullopt},
      {"caf\xC3\xA9", std::nullopt},
      {"back\\slash", std::nullopt},
  };
  for (auto& [name, want] : cases) EXPECT_EQ(SoundBank::fileSafeName(name), want) << name;
}

// Starts a default Linux run before each test. Start-up's loads are therefore already in the call
// list, and tests count from a mark taken later.
struct BankFixture : ::testing::Test {
  void SetUp() override { g.start(); }
  // Returns copies, so the result stays valid while the backend goes on recording. The mark is
  // clamped to the list's length: a mark taken before a restart could lie past the end of the new
  // list, and then gives an empty result.
  std::vector<platform::AudioCall> callsSince(size_t from) const {
    auto& all = g.audio->calls();
    return {all.begin() + static_cast<long>(std::min(from, all.size())), all.end()};
  }
  std::vector<platform::AudioCall> plays(size_t from = 0) const {
    std::vector<platform::AudioCall> out;
    for (auto& c : callsSince(from))
      if (c.op == Op::Play) out.push_back(c);
    return out;
  }
  // Counts calls by kind whether or not they succeeded, which lets a test see failed loads too.
  int countOps(Op op, size_t from) const {
    int n = 0;
    for (auto& c : callsSince(from)) n += c.op == op;
    return n;
  }
  GameFixture g;
  SoundBank& bank() { return g.services->sounds(); }
};

TEST_F(BankFixture, StartUpLoadsTheStreamsAndCommonEffectsAsOgg) {
  int streams = 0, effects = 0;
  for (auto& c : g.audio->calls()) {
    if (c.op == Op::LoadStream) ++streams;
    if (c.op == Op::LoadEffect) ++effects;
    if (c.op == Op::LoadStream || c.op == Op::LoadEffect) {
      EXPECT_TRUE(c.ok) << c.path;
      EXPECT_EQ(c.path.extension(), ".ogg");
    }
  }
  EXPECT_EQ(streams, 7);
  // 30 names over 27 files: the three tap sounds share one, as do the two deaths.
  EXPECT_EQ(effects, 27);
  for (const char* name : {"music_theme", "tapsound_up", "enemy_die", "level_boos", "purchase"})
    EXPECT_TRUE(bank().getSound(name)) << name;
}

TEST_F(BankFixture, NamesAreLowerCasedAndSharedFilesAreOneSound) {
  auto coin = bank().getSound("Coin");
  ASSERT_TRUE(coin);
  EXPECT_EQ(coin, bank().getSound("coin"));
  // The path shows that a name need not match its file: "coin" is played from get_treat.ogg.
  EXPECT_EQ(g.audio->pathOf(*coin).filename(), "get_treat.ogg");
  EXPECT_EQ(bank().getSound("tapsound_down"), bank().getSound("tapsound"));
}

TEST_F(BankFixture, OnDemandEffectsLoadOnceAndBadNamesLoadNothing) {
  size_t from = g.audio->calls().size();
  // Asking for a sound does not load it; an effect outside the common set needs loadSound first.
  EXPECT_FALSE(bank().getSound("glorp_OLLY_touch"));
  bank().loadSound("glorp_OLLY_touch");
  // Both spellings become "glorp_olly_touch", so the second call finds the entry and does not
  // reach the backend.
  bank().loadSound("GLORP_olly_TOUCH");
  EXPECT_TRUE(bank().getSound("glorp_olly_touch"));
  EXPECT_EQ(countOps(Op::LoadEffect, from), 1);

  from = g.audio->calls().size();
  for (const char* bad : {"../tapsound", "audiofx/tapsound", "tapsound.ogg", ""}) {
    bank().loadSound(bad);
    EXPECT_FALSE(bank().getSound(bad)) << bad;
  }
  // Bad names are refused before the backend is asked, so not even a failed load is recorded.
  EXPECT_EQ(countOps(Op::LoadEffect, from), 0);

  // A missing file leaves no entry, and the next load tries again.
  bank().loadSound("no_such_sound");
  bank().loadSound("no_such_sound");
  EXPECT_FALSE(bank().getSound("no_such_sound"));
  // The mark is still the one set before the bad names, which added nothing, so both calls counted
  // here are the tries for the missing file.
  EXPECT_EQ(countOps(Op::LoadEffect, from), 2);
}

TEST_F(BankFixture, MissingFilesOnIPhoneOS) {
  // Replaces the run made by SetUp. The fixture's audio pointer changes with it, and bank() looks
  // the services up again on each call.
  g.start({.platform = "iPhone OS"});
  EXPECT_EQ(bank().suffix(), ".m4a");
  EXPECT_FALSE(bank().getSound("tapsound"));  // no ".m4a" files here
}

TEST_F(BankFixture, MusicStartsAfter100msLoopingOnChannel1WithAFadeIn) {
  size_t from = g.audio->calls().size();
  int64_t t0 = g.engine->runtime().now();
  bank().switchMusic("music_theme");
  EXPECT_EQ(countOps(Op::StopAll, from), 0);  // nothing played before
  // 66 ms is still inside the delay; the further 100 ms bring the total to 166, well past it.
  g.runMs(66);
  EXPECT_TRUE(plays(from).empty());
  g.runMs(100);
  auto p = plays(from);
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].name, "music_theme");
  EXPECT_TRUE(p[0].stream);
  EXPECT_EQ(p[0].channel, 1);
  EXPECT_EQ(p[0].loops, -1);
  EXPECT_EQ(p[0].fadeInMs, 100);
  // The start may fall from 100 to 133 ms after the switch. It cannot come early, and the upper
  // bound leaves room for time moving on in frames.
  EXPECT_GE(p[0].time - t0, 100);
  EXPECT_LT(p[0].time - t0, 100 + 34);
  EXPECT_EQ(g.count("sound music_theme"), 1);
}

TEST_F(BankFixture, TheStreamPlayingGoesOnWithoutARestart) {
  bank().switchMusic("music_theme");
  g.runMs(200);
  size_t from = g.audio->calls().size();
  // Asking for the stream already playing is a no-op: no stop, no second play, and nothing delayed
  // either, which the next 200 ms confirm.
  bank().switchMusic("music_theme");
  g.runMs(200);
  EXPECT_TRUE(callsSince(from).empty());
}

TEST_F(BankFixture, ASwitchStopsEveryEffectAndTheOldStream) {
  bank().switchMusic("music_theme");
  g.runMs(200);
  // The effect loops without end, so if it is silent later, the switch stopped it.
  auto fx = g.audio->play(*bank().getSound("fuse"), {.loops = -1});
  ASSERT_TRUE(g.audio->isPlaying(fx));
  size_t from = g.audio->calls().size();
  bank().playWorldMusic(2);
  EXPECT_EQ(countOps(Op::StopAll, from), 1);
  EXPECT_FALSE(g.audio->isPlaying(fx));
  g.runMs(200);
  auto p = plays(from);
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].name, "ambience_licorice_forest");
}

// The switches come at 0, 33 and 66 ms. Had the first two starts stayed pending, they would fire
// at about 100 and 133 ms; the 500 ms wait is long enough to expose them as extra plays.
TEST_F(BankFixture, TwoQuickSwitchesStartOnlyTheLaterStreamOnce) {
  size_t from = g.audio->calls().size();
  bank().switchMusic("music_theme");
  g.runMs(33);
  bank().switchMusic("ambience_laboratory");
  g.runMs(33);
  bank().switchMusic("ambience_snowy_peaks");
  EXPECT_TRUE(bank().musicStartPending());
  g.runMs(500);
  auto p = plays(from);
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].name, "ambience_snowy_peaks");
  EXPECT_FALSE(bank().musicStartPending());
}

TEST_F(BankFixture, SwitchingOffWithinTheDelayPlaysNothing) {
  size_t from = g.audio->calls().size();
  bank().switchMusic("music_theme");
  // Halfway through the delay the stream is chosen but not yet playing, so switching off has to
  // cancel the pending start.
  g.runMs(50);
  bank().switchMusic(std::nullopt);
  EXPECT_FALSE(bank().backgroundMusicFile());
  g.runMs(500);
  EXPECT_TRUE(plays(from).empty());
}

// Switching off stops all sound only if there is music to end. The same call is made twice, first
// without music and then with it, and the looping effect shows the difference.
TEST_F(BankFixture, SwitchingOffWithoutMusicLeavesEffectsAlone) {
  auto fx = g.audio->play(*bank().getSound("fuse"), {.loops = -1});
  size_t from = g.audio->calls().size();
  bank().switchMusic(std::nullopt);
  EXPECT_EQ(countOps(Op::StopAll, from), 0);
  EXPECT_TRUE(g.audio->isPlaying(fx));
  bank().switchMusic("music_theme");
  g.runMs(200);
  bank().switchMusic(std::nullopt);  // now music plays: everything stops
  EXPECT_EQ(countOps(Op::StopAll, from), 1);
  EXPECT_FALSE(g.audio->isPlaying(fx));
}

// Worlds 1 to 5 have their own stream; the numbers just outside, 0, 6 and -1, fall back to the
// candy factory.
TEST(SoundBankNames, WorldMusic) {
  const std::vector<std::pair<int, const char*>> cases = {
      {1, "ambience_grassy_fields"}, {2, "ambience_licorice_forest"}, {3, "ambience_snowy_peaks"},
      {4, "ambience_brittle_caverns"}, {5, "ambience_laboratory"}, {0, "ambience_candy_factory"},
      {6, "ambience_candy_factory"}, {-1, "ambience_candy_factory"},
  };
  for (auto& [world, name] : cases) EXPECT_EQ(SoundBank::worldMusicName(world), name) << world;
}

}  // namespace
